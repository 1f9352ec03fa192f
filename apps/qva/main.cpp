// qva: the presentation program.
#include "core/exceptions.h"

#include <CLI/CLI.hpp>

#include <iostream>

#include "core/forbidden.h"

int main(int argc, char** argv) {
    CLI::App app{"QVA Presentation", "qva"};
    app.set_version_flag("--version", std::string("qva ") + QVA_VERSION);
    std::string file;
    app.add_option("FILE", file, "a file in the CD's data folder to open at start");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return (app.exit)(e);  // parenthesised: exit is a forbidden name below
    }
    std::cout << app.help();
    return 0;
}
