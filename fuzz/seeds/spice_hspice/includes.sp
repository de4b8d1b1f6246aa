* includes, library sections, options and parameters
.option scale=1u parhier=local search='.'
.lib 'inc.sp' tt
.lib 'inc.sp' cells
.param w2='2*w' l=0.18
x1 a b buf
m1 d g s b nch w=w2 l=l m=2
r1 a b 'w2*1k' $ comment
c1 a 0 1p ; not a comment in this dialect
v1 a b dc 0
.connect a b
.end
.FUZZ_INCLUDE
* library sections
.lib tt
.param w=1u
.model nch nmos
.endl
.lib cells
.subckt buf a y
r1 a y 1
.ends
.endl
