* Schematic of the inverter.
.MODEL pmos PMOS
.MODEL nmos NMOS
.SUBCKT inv IN OUT VDD VSS
MP OUT IN VDD VDD pmos W=2u L=0.15u
MN OUT IN VSS VSS nmos W=1u L=0.15u
.ENDS inv
