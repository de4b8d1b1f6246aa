* Schematic of the same NOR and NAND, each stack drawn as one chain of whole widths.
.MODEL pmos PMOS
.MODEL nmos NMOS
.SUBCKT gates B C D Y1 Y2 VDD VSS
MPB N1 B VDD VDD pmos W=2u L=0.15u
MPC N2 C N1 VDD pmos W=2u L=0.15u
MPD Y1 D N2 VDD pmos W=2u L=0.15u
MNB Y1 B VSS VSS nmos W=1u L=0.15u
MNC Y1 C VSS VSS nmos W=1u L=0.15u
MND Y1 D VSS VSS nmos W=1u L=0.15u
MNB2 Y2 B M1 VSS nmos W=2u L=0.15u
MNC2 M1 C M2 VSS nmos W=2u L=0.15u
MND2 M2 D VSS VSS nmos W=2u L=0.15u
MPB2 Y2 B VDD VDD pmos W=2u L=0.15u
MPC2 Y2 C VDD VDD pmos W=2u L=0.15u
MPD2 Y2 D VDD VDD pmos W=2u L=0.15u
.ENDS gates
