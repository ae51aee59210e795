// Prints what a host sees of a VST2 plug-in: record, names, parameters, programs, capabilities.
#include "Host.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#ifndef _WIN32
#include "FileChooserProcess.h"
#include "PortalFileChooser.h"
#endif

namespace {

// Reads the high byte first (shifts 24, 16, 8, 0) and replaces any byte outside printable ASCII
// 32..126 with '?'. For example, 0x41420A43 prints as "AB?C".
std::string fourCharCode(VstInt32 code)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        char c = static_cast<char>((code >> shift) & 0xFF);
        text += (c >= 32 && c < 127) ? c : '?';
    }
    return text;
}

// Each string is asked of the plug-in's canDo in this order, and its raw answer is printed.
const char* const kCapabilities[] = {"1in1out", "1in2out", "2in2out", "2in1out", "offline", "plugAsChannelInsert",
                                     "mixDryWet", "receiveVstMidiEvent", "sendVstEvents", "bypass"};

} // namespace


int main(int argc, char** argv)
{
    // Anything but exactly one argument exits with 2. A plug-in that fails to load exits with 1.
    if (argc != 2) {
        std::fprintf(stderr, "usage: vstinfo PLUGIN\n");
        return 2;
    }
    std::string error;
    auto plugin = vsthost::HostedPlugin::load(argv[1], error);
    if (!plugin) {
        std::fprintf(stderr, "vstinfo: %s\n", error.c_str());
        return 1;
    }
    AEffect* e = plugin->effect();
    std::printf("file      %s\n", argv[1]);
    std::printf("name      %s\n", plugin->name().c_str());
    std::printf("vendor    %s\n", plugin->vendor().c_str());
    std::printf("product   %s\n", plugin->product().c_str());
    // Values returned by the dispatcher are cast to long so they match %ld whatever the width of
    // VstIntPtr.
    std::printf("version   %d (vendor version %ld)\n", e->version,
                static_cast<long>(plugin->dispatch(effGetVendorVersion)));
    std::printf("unique ID %s, VST version %ld, category %ld\n", fourCharCode(e->uniqueID).c_str(),
                static_cast<long>(plugin->dispatch(effGetVstVersion)),
                static_cast<long>(plugin->dispatch(effGetPlugCategory)));
    std::printf("channels  %d in, %d out; flags %d; latency %d samples\n", e->numInputs, e->numOutputs, e->flags,
                e->initialDelay);

    std::printf("\nparameters (%d)\n", e->numParams);
    // Each line shows the quoted name padded to 12 columns, then the display text, the label and
    // the raw parameter value to 4 decimals.
    for (VstInt32 i = 0; i < e->numParams; ++i)
        std::printf("  %2d  %-12s = %-8s %s  (%.4f)\n", i, ("\"" + plugin->parameterName(i) + "\"").c_str(),
                    plugin->parameterDisplay(i).c_str(), plugin->parameterLabel(i).c_str(), plugin->getParameter(i));

    std::printf("\nprograms (host sees %d; current \"%s\")\n", e->numPrograms, plugin->programName().c_str());
    // The loop is not bounded by numPrograms. It asks one index after another, passing -1 as
    // value, until the plug-in answers 0, so the listing can hold a different count than the one
    // in the header line.
    for (VstInt32 i = 0;; ++i) {
        // The buffer is zeroed anew for each index, so a name the plug-in leaves short still ends
        // in a terminator.
        char name[256] = {};
        if (!plugin->dispatch(effGetProgramNameIndexed, i, -1, name))
            break;
        std::printf("  %2d  %s\n", i, name);
    }

    std::printf("\ncanDo\n");
    for (const char* capability : kCapabilities)
        std::printf("  %-20s %ld\n", capability, static_cast<long>(plugin->canDo(capability)));
#ifndef _WIN32
    // File dialog support is reported only for plug-ins with an editor, and only off Windows.
    if (e->flags & effFlagsHasEditor) {
        // Editors on Linux load and save files through the desktop's file chooser portal, else its
        // chooser program.
        const bool bus = !qgui::sessionBusAddress().empty();
        const std::string chooser = qgui::findFileChooserProgram();
        // When both are missing, the install hint is printed. Otherwise the portal is named if
        // there is a bus, ", else " appears only when both exist, and the chooser program comes
        // last.
        if (!bus && chooser.empty())
            std::printf("\nfile dialogs: no session bus for the desktop's file chooser portal, and neither zenity\n"
                        "nor kdialog is installed; install zenity (GNOME and most desktops) or kdialog (KDE) to\n"
                        "load and save preset and bank files from the editor\n");
        else
            std::printf("\nfile dialogs: %s%s%s\n", bus ? "the desktop's file chooser portal where the session has one" : "",
                        bus && !chooser.empty() ? ", else " : "", chooser.c_str());
    }
#endif
    return 0;
}
