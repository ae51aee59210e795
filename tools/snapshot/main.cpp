// qg-snapshot: the editor as a host shows it, in a given state, written to a PNG picture.
#include "Editor.h"
#include "EditorSnapshot.h"
#include "PluginEntry.h"
#include "RenderSession.h"
#include "SoundFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

using namespace render;

namespace {

const char* const kUsage =
    "usage: qg-snapshot [--program N|NAME] [--set NAME=VALUE]... [--input WAV] [--about] [--zoom 100|150|200]\n"
    "                   [--crop X,Y,W,H] OUT.png\n"
    "  --program N|NAME   one of the 33 programs, by number or name\n"
    "  --set NAME=VALUE   a parameter by name or index, normalised value 0..1; may be repeated\n"
    "  --input WAV        process this audio first, with editor idles every 30 ms of it, so that\n"
    "                     the needle shows its gain reduction at the end\n"
    "  --about            the about screen open over the editor\n"
    "  --zoom PERCENT     the window at 100, 150 or 200 %, drawn with the pictures for it\n"
    "  --crop X,Y,W,H     only this part of the window, in pixels at 100 % (scaled with --zoom)\n";

// A host calls the editor's idle about every 30 ms.
constexpr double kIdleSeconds = 0.03;

// Filled by parse; an empty program or input means the option was not given, and crop is in pixels
// at 100 %.
struct Options {
    std::string program, input, output;
    std::vector<std::string> assignments;
    bool about = false;
    int zoom = 100;
    std::optional<snapshot::EditorSnapshot::Area> crop;
};

// Reports to standard error and returns exit code 1; argument errors in main use 2 instead.
int fail(const std::string& message)
{
    std::fprintf(stderr, "qg-snapshot: error: %s\n", message.c_str());
    return 1;
}

// Returns false with an empty error for --help, which main answers with the usage on standard
// output and exit code 0. Any other false carries a reason.
bool parse(int argc, char** argv, Options& options, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument as this option's value and advances i past it; at the end of the
        // list it sets the error instead.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string assignment;
        if (arg == "--program") {
            if (!value(options.program))
                return false;
        } else if (arg == "--set") {
            if (!value(assignment))
                return false;
            options.assignments.push_back(assignment);
        } else if (arg == "--input") {
            if (!value(options.input))
                return false;
        } else if (arg == "--zoom") {
            std::string zoom;
            if (!value(zoom))
                return false;
            // Only the three exact strings pass, so stoi below cannot throw.
            if (zoom != "100" && zoom != "150" && zoom != "200") {
                error = "--zoom takes 100, 150 or 200";
                return false;
            }
            options.zoom = std::stoi(zoom);
        } else if (arg == "--crop") {
            std::string text;
            if (!value(text))
                return false;
            snapshot::EditorSnapshot::Area area;
            char end = 0;
            // The trailing %c catches extra text: "10,20,30,40" converts 4 items and passes, while
            // "10,20,30,40x" converts 5 and fails, as does anything under 4.
            if (std::sscanf(text.c_str(), "%d,%d,%d,%d%c", &area.x, &area.y, &area.width, &area.height, &end) != 4
                || area.x < 0 || area.y < 0 || area.width < 1 || area.height < 1) {
                error = "--crop takes X,Y,WIDTH,HEIGHT in pixels";
                return false;
            }
            options.crop = area;
        } else if (arg == "--about") {
            options.about = true;
        } else if (arg == "--help" || arg == "-h") {
            error.clear();
            return false;
        } else if (!arg.empty() && arg[0] == '-') {
            error = "unknown option " + arg;
            return false;
        } else if (options.output.empty()) {
            options.output = arg;
        } else {
            error = "more than one output file";
            return false;
        }
    }
    if (options.output.empty()) {
        error = "no output file";
        return false;
    }
    return true;
}

// Processes the file in idle-sized blocks, with an editor idle after each, as in real time.
bool processInput(RenderSession& session, snapshot::EditorSnapshot& editor, SoundFileReader& reader,
                  std::string& error)
{
    // With --input the block size is 30 ms of audio, so each idle follows one idle period of
    // sound.
    const int block = session.settings().blockSize;
    std::vector<std::vector<float>> channels(static_cast<size_t>(reader.channels()), std::vector<float>(block));
    for (;;) {
        // A negative count is a read error, and zero marks the end of the file.
        const int frames = reader.read(channels, block);
        if (frames < 0) {
            error = "cannot read " + std::string("the input");
            return false;
        }
        if (frames == 0)
            return true;
        // The buffers have reader.channels() channels, the count the session was opened with.
        session.process(channels, frames);
        editor.idle();
    }
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    std::string error;
    if (!parse(argc, argv, options, error)) {
        if (!error.empty())
            std::fprintf(stderr, "qg-snapshot: error: %s\n", error.c_str());
        std::fputs(kUsage, error.empty() ? stdout : stderr);
        return error.empty() ? 0 : 2;
    }

    SoundFileReader reader;
    SessionSettings settings;
    // The plug-in linked into this program is used, so that EditorSnapshot can reach its editor
    // objects.
    settings.linkedEntry = &pluginMainEntry;
    if (!options.input.empty()) {
        if (!reader.open(options.input, error))
            return fail(error);
        if (reader.channels() < 1 || reader.channels() > 2)
            return fail("the input must have one or two channels");
        settings.channels = reader.channels();
        settings.sampleRate = reader.sampleRate();
        // At 48000 Hz this gives 1440 frames and at 44100 Hz 1323; the max keeps at least one
        // frame. Without --input the session keeps the SessionSettings defaults.
        settings.blockSize = std::max(1, static_cast<int>(std::lround(reader.sampleRate() * kIdleSeconds)));
    }
    std::unique_ptr<RenderSession> session = RenderSession::open(settings, error);
    if (!session)
        return fail(error);
    // A program is selected only when given, and before the --set assignments so they override it.
    if (!options.program.empty() && !session->selectProgram(options.program, error))
        return fail(error);
    for (const std::string& assignment : options.assignments)
        if (!session->setParameter(assignment, error))
            return fail(error);

    // The editor is made when it opens, at the zoom for new editors.
    Editor::setDefaultZoom(options.zoom);
    snapshot::EditorSnapshot editor(session->plugin().effect());
    // The editor opens after the program and parameters are set and before processing starts.
    if (!editor.open(error))
        return fail(error);
    session->start();
    // One idle follows start even when no audio is processed.
    editor.idle();
    if (!options.input.empty() && !processInput(*session, editor, reader, error))
        return fail(error);
    if (options.about)
        editor.click(200, 34);  // the title area
    // The idle paints what the previous one set; two leave the window showing the last state.
    editor.idle();
    editor.idle();
    std::optional<snapshot::EditorSnapshot::Area> area = options.crop;
    if (area) {
        // Whole pixels that cover the area at this zoom.
        const auto scaled = [&](int pixels) { return pixels * options.zoom / 100; };
        const auto scaledEnd = [&](int pixels) { return (pixels * options.zoom + 99) / 100; };
        area = snapshot::EditorSnapshot::Area{scaled(area->x), scaled(area->y),
                                              scaledEnd(area->x + area->width) - scaled(area->x),
                                              scaledEnd(area->y + area->height) - scaled(area->y)};
    }
    // A null area asks writePng for the whole window.
    if (!editor.writePng(options.output, error, area ? &*area : nullptr))
        return fail(error);
    return 0;
}
