* Schematic of the two buffers.
.SUBCKT inv A Y VDD VSS
MP Y A VDD VDD pmos W=2u L=0.18u
MN Y A VSS VSS nmos W=1u L=0.18u
.ENDS inv
.SUBCKT buf A Y VDD VSS
X1 A m VDD VSS inv
X2 m Y VDD VSS inv
.ENDS buf
.SUBCKT pair A1 Y1 A2 Y2 VDD VSS
XB1 A1 Y1 VDD VSS buf
XB2 A2 Y2 VDD VSS buf
.ENDS pair
