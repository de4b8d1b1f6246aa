* Schematic: one resistor of 7 ohms.
.SUBCKT top A B
R1 A B 7
.ENDS top
