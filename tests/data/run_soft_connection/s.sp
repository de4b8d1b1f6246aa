* Schematic: two inverters on one VSS.
.MODEL pmos PMOS
.MODEL nmos NMOS
.SUBCKT inv I Y VDD VSS
MP Y I VDD VDD pmos W=2u L=0.15u
MN Y I VSS VSS nmos W=1u L=0.15u
.ENDS inv
.SUBCKT pair A Y1 Y2 VDD VSS
X1 A Y1 VDD VSS inv
X2 Y1 Y2 VDD VSS inv
.ENDS pair
