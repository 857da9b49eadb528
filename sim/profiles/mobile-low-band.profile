# A low-band mobile radio (35-50 MHz) outside group F: besides K and M it
# offers the transmit DAC screen, which sets the two power levels (DAC 1 and
# DAC 2) that the K and M screen keys the radio with.
extends = mobile
name = mobile-low-band
description = "Low-band mobile radio with transmit DAC tuning"

serial = "381MXL4410"
model = "V48S7R3AM6      "        # group M

# tuning data: base 1400 x 25 kHz = 35.000 MHz
frequency_base = 1400
tx_points = 20 500 1000 1500 2000 2500 2980   # 35.1 37.5 40 42.5 45 47.5 49.9 MHz
rx_points = 20 500 1000 1500 2000 2500 2980

# RF model: a low-band power amplifier whose DAC raises the power, about
# 10 W at DAC 96 and 40 W at DAC 148, up to 80 W.
rf_power_max = 80 79 78 77 76 75 74
rf_power_onset = 58
rf_power_scale = 102
rf_ref_osc = 262 0.03 0.00002
