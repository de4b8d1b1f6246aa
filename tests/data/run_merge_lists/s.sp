* Schematic: one poly resistor of 1k.
.MODEL poly R
.SUBCKT div A B
R1 A B 1k poly
.ENDS div
