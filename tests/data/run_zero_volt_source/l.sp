* Layout of an inverter whose output is split in two nets joined by a 0 V source.
.MODEL pmos PMOS
.MODEL nmos NMOS
.SUBCKT inv IN OUT VDD VSS
M1 OUT IN VDD VDD pmos W=2u L=0.15u
M2 OUT2 IN VSS VSS nmos W=1u L=0.15u
V1 OUT OUT2 DC 0
.ENDS inv
