// The reference for qm3 import-gtfs's peak memory: a plain C++ program that
// reads the same feed files line by line and counts the lines.
#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: gtfs_lines FEED-FOLDER\n");
        return 2;
    }
    const char *const files[] = {"stops.txt", "routes.txt", "trips.txt", "stop_times.txt", "fare_attributes.txt",
                                 "fare_rules.txt"};
    size_t lines = 0;
    for (const char *name : files) {
        std::ifstream in(std::string(argv[1]) + '/' + name);
        std::string line;
        while (std::getline(in, line))
            ++lines;
    }
    std::printf("%zu lines\n", lines);
    return 0;
}
