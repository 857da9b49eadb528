# A test set that answers each reading with one number in a fixed unit
# (+5.01234E+00), and reads over-range (+9.91E+37) without a carrier.
name = "Generic SCPI test set (one value per reply)"
match = "^Veltra,Simulated Test Set TS-1,"
identify = *IDN?
init = *RST;*CLS
error_query = SYST:ERR?
timeout_ms = 3000
settle_ms = 150
max_input_w = 50

power.setup = SENS:FREQ {freq_hz}
power.query = READ:POW?
power.unit = W

frequency_error.setup = SENS:FREQ {freq_hz}
frequency_error.query = READ:FERR?
frequency_error.unit = Hz

deviation.setup = SENS:FREQ {freq_hz}
deviation.query = READ:FM:DEV?
deviation.unit = Hz

audio_level.query = READ:AUD?
audio_level.unit = V

generator.setup = SOUR:FREQ {freq_hz};SOUR:POW {level_dbm};OUTP ON
generator.off = OUTP OFF
