# A test set that answers STATUS,VALUE: status 0 means the value is valid,
# anything else (4 without a carrier) that it is not.
name = "Generic SCPI test set (status field, then the value)"
match = "^VELTRA SIMULATION,RTS-2 "
identify = *IDN?
init = *RST;*CLS
error_query = SYST:ERR?
timeout_ms = 3000
settle_ms = 150
max_input_w = 100

power.setup = RFAN:FREQ {freq_mhz}MHZ
power.query = FETC:RFAN:POW?
power.unit = dBm
power.field = 2
power.valid_field = 1
power.valid_value = 0

frequency_error.setup = RFAN:FREQ {freq_mhz}MHZ
frequency_error.query = FETC:RFAN:FERR?
frequency_error.unit = kHz
frequency_error.field = 2
frequency_error.valid_field = 1
frequency_error.valid_value = 0

deviation.setup = RFAN:FREQ {freq_mhz}MHZ
deviation.query = FETC:AFAN:FMD?
deviation.unit = kHz
deviation.field = 2
deviation.valid_field = 1
deviation.valid_value = 0

audio_level.query = FETC:AFAN:LEV?
audio_level.unit = mV
audio_level.field = 2
audio_level.valid_field = 1
audio_level.valid_value = 0

generator.setup = RFG:FREQ {freq_mhz}MHZ;RFG:LEV {level_dbm};RFG:STAT ON
generator.off = RFG:STAT OFF
