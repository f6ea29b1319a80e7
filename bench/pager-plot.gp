# The pager's CPU per key against the length of its text.
# gnuplot -e "data='pager.dat'; out='benchmark-pager.png'" bench/pager-plot.gp
# Columns: lines, Page Up in process med/min/max, one pass med/min/max,
# read() floor med, trimel's Page Up in the terminal, less's (all in µs).
set terminal pngcairo size 900,600 font "DejaVu Sans,10"
set output out
set title "Pager: CPU per Page Up at the end of the text (median of the runs, bars min to max)"
set xlabel "text length (lines of 80 bytes)"
set ylabel "CPU per key (µs)"
set logscale xy
set xrange [70:50000]
set yrange [0.3:20000]
set grid
set key top left
set xtics ("100" 100, "1,000" 1000, "10,000" 10000, "32,767" 32767)
plot data using 1:2:3:4 with yerrorlines lw 2 pt 7 title "trimel pager, in process", \
     data using 1:5:6:7 with yerrorlines lw 2 pt 5 title "limit: one pass over the bytes in memory", \
     data using 1:8 with linespoints lw 1 dt 2 pt 4 title "floor: read() plus that pass", \
     data using 1:9 with linespoints lw 1 pt 6 title "trimel in a terminal (libvterm)", \
     data using 1:10 with linespoints lw 1 pt 8 title "less -R, the same keys in the same terminal", \
     data using 1:($8*1.5) with lines lw 1 lc rgb "dark-green" dt 3 title "goal: 1.5 x the floor", \
     data using 1:($10*1.5) with lines lw 1 lc rgb "red" dt 3 title "goal: 1.5 x less"
