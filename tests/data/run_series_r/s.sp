* Schematic: one resistor of 6 ohms.
.SUBCKT top A B
R1 A B 6
.ENDS top
