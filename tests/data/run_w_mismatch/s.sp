* Schematic of the same chain: three inverter instances.
.SUBCKT inv A Y VDD VSS
MP Y A VDD VDD pmos W=2u L=0.18u
MN Y A VSS VSS nmos W=1u L=0.18u
.ENDS inv
.SUBCKT chain IN OUT VDD VSS
X1 IN n1 VDD VSS inv
X2 n1 n2 VDD VSS inv
X3 n2 OUT VDD VSS inv
.ENDS chain
