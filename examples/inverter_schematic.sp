* Schematic netlist of the same buffer: two inverter instances.
.SUBCKT inv A Y VDD VSS
MP Y A VDD VDD pmos W=2u L=0.18u
MN Y A VSS VSS nmos W=1u L=0.18u
.ENDS inv

.SUBCKT buf IN OUT VDD VSS
X1 IN mid VDD VSS inv
X2 mid OUT VDD VSS inv
.ENDS buf
