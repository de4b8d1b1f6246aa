|| d M_nch D G S B (D=S) (G) ;
|| d M_nch D G S ;
|| x ignored ;
|| d