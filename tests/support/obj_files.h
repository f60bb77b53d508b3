// An OBJ file and its material library as exporters write them, for the loader tests and the seeds of the
// fuzzers. The OBJ names its library "scene.mtl".
#pragma once

namespace omrin::test {

// Written as exporters write: CR LF, tabs, comments, a quad, a pentagon, negative indices and no last line
// break.
inline constexpr const char* exported_obj = "# exported\r\nmtllib scene.mtl\r\n"
                                            "v 0 0 0\r\nv 1 0 0\r\nv\t1 1 0\r\nv 0 1 0\r\nv 0.5 1.5 0\r\n"
                                            "vt 0.25 0.75\r\nvt 1 0\r\nvt 1 1\r\nvn 0 0 1\r\n"
                                            "g walls\r\nusemtl brick\r\nf 1/1/1 2/2/1 3/3/1 4/1/1\r\n"
                                            "g roof \r\nusemtl slate\r\nf -5/1/1 -4/1/1 -3/1/1 -1/1/1 -2/1/1";

inline constexpr const char* exported_mtl =
    "newmtl brick\r\n\tKa 0.1 0.2 0.3\r\n\tKd 0.9 0.5 0.1\r\nKs 0.9 0.9 0.9\r\nillum 2\r\nKs 0.4 0.4 0.4\r\n"
    "Ns 500\r\nTr 0.3\r\nmap_Kd brick.png\r\n"
    "newmtl slate\nKs 0.9 0.9 0.9\nNs 0\nd 0.5\n"
    "map_Kd a.png\nmap_Kd b.png\nmap_Kd c.png\nmap_Kd d.png\nmap_Kd e.png";

} // namespace omrin::test
