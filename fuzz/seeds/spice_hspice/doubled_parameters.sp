* parameters that name each other twice, in and across instances
.option parhier=global
.param p0=1
.param p1='p0+p0' p2='p1+p1' p3='p2+p2' p4='p3+p3' p5='p4+p4' p6='p5+p5' p7='p6+p6'
.subckt cell a b q0=2 q1='q0+q0'
.param q2='q1+q1' q3='q2+q2'
r1 a b 'q3+p7'
.ends
.subckt top a b
x1 a b cell q0='p3/p2' m='p1-p0+1'
x2 a b cell
.ends
x1 a b top
r1 a b p7
.end
