// Writes the plot's template drawing: make_station_template <file>.
#include "drawing/stationtemplate.h"
#include "drawing/writer.h"

#include <cstdio>

// Exit status 2 for a wrong argument count, 1 for any exception from building or saving, else 0;
// the left-out count is not reported.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output file>\n", argv[0]);
        return 2;
    }
    try {
        BuildStationTemplate()->save_dxf(argv[1]);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
