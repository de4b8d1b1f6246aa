* The buffer's layout with one wire wrong: M3's gate is on IN instead of n3.
.SUBCKT buf IN OUT VDD VSS
M1 OUT n3 VDD VDD pmos W=2u L=0.18u
M2 n3 IN VSS VSS nmos W=1u L=0.18u
M3 OUT IN VSS VSS nmos W=1u L=0.18u
M4 n3 IN VDD VDD pmos W=2u L=0.18u
.ENDS buf
