// sonvirelle-cli: the bank and performance files, the parameter frames and the bank transfers
// of the editor, for scripts. Built on the core and the MIDI devices without Qt; it needs no
// display, and a MIDI device only for the commands that talk to the instrument.

#include "CliCommands.h"

#include <iostream>

int main(int argc, char** argv) {
    using namespace sonvirelle::cli;
    try {
        const CliOptions options =
            ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
        return RunCommand(options, std::cout);
    } catch (const HelpRequest& help) {
        std::cout << help.text;
        return ExitDone;
    } catch (const UsageError& error) {
        std::cerr << "sonvirelle-cli: " << error.message << "\n" << UsageText();
        return ExitUsage;
    }
}
