* Layout of an inverter as an extractor writes it with parasitics: a 0.01 ohm wire between
* the two drains, a 0.5 ohm metal strap (model metal) in the input, a 10u decoupling
* capacitor between the two supply pieces, a leakage resistor of 1G, a coupling capacitor of
* 0.1f and a well capacitor (model pwell) of 5f.
.MODEL pmos PMOS
.MODEL nmos NMOS
.MODEL metal R
.MODEL pwell C
.SUBCKT inv IN OUT VDD VSS
M1 OUT IN_1 VDD_1 VDD pmos W=2u L=0.15u
M2 OUT_1 IN VSS VSS nmos W=1u L=0.15u
RW1 OUT OUT_1 0.01
RM1 IN IN_1 0.5 metal
CD1 VDD VDD_1 10u
RL1 OUT VSS 1G
CC1 IN OUT 0.1f
CW1 OUT_1 VSS 5f pwell
.ENDS inv
