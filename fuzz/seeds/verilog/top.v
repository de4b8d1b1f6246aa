// parameters, buses, assigns, escaped names and unconnected pins
module top (a, y);
  input [3:0] a;
  output y;
  wire [1:0] n;
  wire \odd/name ;
  assign \odd/name = n[0];
  NAND2 g0 (.A(a[0]), .B(a[1]), .Y(n[0]));
  NAND2 g1 (.A(a[2]), .B(a[3]), .Y(n[1]));
  XOR2 x0 (.A(n[0]), .B(n[1]), .Y(y));
  INV i0 (.A(\odd/name ), .Y());
endmodule
