# A test set that answers RELIABILITY,VALUE,AVERAGE: reliability 0 means the
# value can be trusted; the running average in the third field is not used.
name = "Generic SCPI test set (reliability indicator first)"
match = "^Veltra Sim,RT-3 "
identify = *IDN?
init = *RST;*CLS
error_query = SYST:ERR?
timeout_ms = 3000
settle_ms = 150
max_input_w = 50

power.setup = CONF:RFAN:FREQ {freq_hz}
power.query = READ:RFAN:POW?
power.unit = W
power.field = 2
power.valid_field = 1
power.valid_value = 0

frequency_error.setup = CONF:RFAN:FREQ {freq_hz}
frequency_error.query = READ:RFAN:FERR?
frequency_error.unit = Hz
frequency_error.field = 2
frequency_error.valid_field = 1
frequency_error.valid_value = 0

deviation.setup = CONF:RFAN:FREQ {freq_hz}
deviation.query = READ:AFAN:FMD?
deviation.unit = kHz
deviation.field = 2
deviation.valid_field = 1
deviation.valid_value = 0

audio_level.query = READ:AFAN:LEV?
audio_level.unit = dBm
audio_level.field = 2
audio_level.valid_field = 1
audio_level.valid_value = 0

generator.setup = CONF:GEN:FREQ {freq_hz};CONF:GEN:LEV {level_dbm};CONF:GEN:STAT ON
generator.off = CONF:GEN:STAT OFF
