* Schematic of the same NAND with the stack in the order B, A, C from OUT down to VSS, and
* the two resistors joined at P.
.MODEL pmos PMOS
.MODEL nmos NMOS
.SUBCKT inv I Y VDD VSS
MP Y I VDD VDD pmos W=2u L=0.15u
MN Y I VSS VSS nmos W=1u L=0.15u
.ENDS inv
.SUBCKT nand3 A B C OUT VDD VSS YA YB
MPA OUT A VDD VDD pmos W=2u L=0.15u
MPB OUT B VDD VDD pmos W=2u L=0.15u
MPC OUT C VDD VDD pmos W=2u L=0.15u
MNB OUT B M1 VSS nmos W=2u L=0.15u
MNA M1 A M2 VSS nmos W=2u L=0.15u
MNC M2 C VSS VSS nmos W=2u L=0.15u
XA A YA VDD VSS inv
MLB YB B VDD VDD pmos W=2u L=0.15u
R1 P Q 1k
R2 P P2 1k
.ENDS nand3
