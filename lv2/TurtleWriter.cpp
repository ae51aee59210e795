// qg-lv2-turtle: writes the bundle's Turtle (manifest, plug-ins, presets) from the port table,
// the parameter model and the factory programs, and refuses to write anything that disagrees
// with them. Run by the build: qg-lv2-turtle BUNDLE_DIR BINARY_FILE_NAME UI_BINARY_FILE_NAME
#include "FactoryPrograms.h"
#include "Lv2KeyPorts.h"
#include "Lv2Ports.h"
#include "ParameterModel.h"
#include "QgVersion.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

using namespace lv2ports;

namespace {

constexpr const char* kProjectUri = "http://quorvel-audio.eu/lv2/graywick#project";
// The vendor's licence terms for the plug-in.
constexpr const char* kLicenseUri = "http://quorvel-audio.eu/license";

[[noreturn]] void fail(const std::string& message)
{
    std::fprintf(stderr, "qg-lv2-turtle: %s\n", message.c_str());
    std::exit(1);
}

// The shortest decimal that reads back as the same float, as a Turtle number.
std::string number(float value)
{
    char text[64];
    for (int decimals = 1; decimals <= 12; ++decimals) {
        std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
        if (static_cast<float>(std::strtod(text, nullptr)) == value)
            break;
    }
    return text;
}

std::string quoted(const std::string& text)
{
    std::string result = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            result += '\\';
        result += c;
    }
    return result + "\"";
}

std::string parameterText(int parameter, float normalised)
{
    char text[64] = {};
    parameterDisplay(parameter, normalised, text);
    return text;
}

float factoryValue(const FactoryProgram& program, int parameter)
{
    switch (parameter) {
    case kProcess: return program.process;
    case kRatio: return program.ratio;
    case kTime: return program.time;
    case kCompression: return program.compression;
    case kOutput: return program.output;
    default: return 0.0f;
    }
}

// Two normalised values give the effect the same working value, hence the same audio.
bool sameWorking(int parameter, float a, float b)
{
    switch (parameter) {
    case kProcess: return processModeFor(a) == processModeFor(b);
    case kRatio: return ratioIndexFor(a) == ratioIndexFor(b);
    case kTime: return timeConstantFor(a) == timeConstantFor(b);
    case kCompression: return driveTargetFor(a) == driveTargetFor(b);
    case kOutput: return outputGainTargetFor(a) == outputGainTargetFor(b);
    default: return a == b;
    }
}

// The port value written for a normalised value, checked to give the effect the same setting
// once a host has read the text back.
std::string portValueText(int input, float normalised, const std::string& context)
{
    const std::string text = number(portFromNormalised(input, normalised));
    const float read = static_cast<float>(std::strtod(text.c_str(), nullptr));
    if (!sameWorking(kControlInputs[input].parameter, normalisedFromPort(input, read), normalised))
        fail(context + ": port value " + text + " would not reproduce " + number(normalised));
    return text;
}

// The setting of a port step as a number, e.g. 1.5 for the Time knob's fourth step.
float stepValue(const ControlInput& port, int step)
{
    if (port.parameter == kRatio)
        return kRatioSteps[step];
    return static_cast<float>(step) * port.maximum / static_cast<float>(port.steps - 1);
}

// The display text of every step must name the step's port value, and the port value must
// give the effect exactly the normalised value the editor sends for that step.
void checkSteps(int input)
{
    const ControlInput& port = kControlInputs[input];
    for (int step = 0; step < port.steps; ++step) {
        const float value = stepValue(port, step);
        const float expected = static_cast<float>(step) / static_cast<float>(port.steps - 1);
        const float normalised = normalisedFromPort(input, value);
        const std::string display = parameterText(port.parameter, normalised);
        char named[32];
        if (port.parameter == kRatio)
            std::snprintf(named, sizeof named, "%g:1", static_cast<double>(value));
        else if (port.parameter == kProcess)
            std::snprintf(named, sizeof named, "%s", display.c_str());
        else
            std::snprintf(named, sizeof named, "%.2f", static_cast<double>(value));
        if (normalised != expected || display != named)
            fail(std::string("port ") + port.symbol + " step " + std::to_string(step) + ": value " +
                 number(value) + " shows '" + display + "', gives " + number(normalised));
        // Hosts step through an enumeration in equal steps over its range.
        const float evenStep = stepValue(port, 0) + (port.maximum - stepValue(port, 0)) * expected;
        if (port.scale == PortScale::kEnumeration && std::fabs(value - evenStep) > 1e-6f * port.maximum)
            fail(std::string("port ") + port.symbol + ": an enumeration whose steps are not evenly spaced");
    }
}

void writeControlInput(std::ostream& out, int input)
{
    const ControlInput& port = kControlInputs[input];
    char name[64] = {};
    parameterName(port.parameter, name);
    checkSteps(input);
    const std::string defaultValue =
        portValueText(input, factoryValue(kFactoryPrograms[0], port.parameter), std::string("default of ") + port.symbol);
    out << "        a lv2:InputPort , lv2:ControlPort ;\n"
        << "        lv2:index " << port.port << " ;\n"
        << "        lv2:symbol " << quoted(port.symbol) << " ;\n"
        << "        lv2:name " << quoted(name) << " ;\n"
        << "        lv2:default " << defaultValue << " ;\n"
        << "        lv2:minimum " << number(stepValue(port, 0)) << " ;\n"
        << "        lv2:maximum " << number(port.maximum) << " ;\n";
    if (port.unit)
        out << "        units:unit <" << port.unit << "> ;\n";
    if (port.scale == PortScale::kEnumeration)
        out << "        lv2:portProperty lv2:enumeration" << (port.parameter == kProcess ? " , lv2:integer" : "") << " ;\n";
    else if (port.scale == PortScale::kNamedSteps)
        out << "        lv2:portProperty pprops:logarithmic ;\n";
    if (port.scale != PortScale::kLinear) {
        out << "        lv2:scalePoint";
        for (int step = 0; step < port.steps; ++step) {
            const float value = stepValue(port, step);
            out << (step ? " ,\n            " : " ") << "[ rdfs:label "
                << quoted(parameterText(port.parameter, normalisedFromPort(input, value))) << " ; rdf:value "
                << number(value) << " ]";
        }
        out << " ;\n";
    } else {
        out << "        pprops:rangeSteps " << port.steps << " ;\n";
    }
}

// The scale-point labels of Sidechain and Key Filter, as the CLAP and VST3 hosts show them.
std::string keyControlText(int parameter, float normalised)
{
    if (parameter == kSidechain)
        return externalKeyFor(normalised) ? "External" : "Internal";
    const int filter = keyFilterFor(normalised);
    return filter == 0 ? std::string("Off") : std::to_string(static_cast<int>(keyFilterFrequency(filter))) + " Hz";
}

// The key inputs' group: a side chain of the main input's group.
std::string keyGroupUri(int channels)
{
    return std::string(kStereoUri) + (channels == 2 ? "#stereo-key" : "#mono-key");
}

// The key controls and key inputs, after every older port: hosts keep port values and connections of
// saved sessions by index, so the ports of earlier releases keep theirs.
void writeKeyPorts(std::ostream& out, int channels)
{
    out << "        # The ports below came after the first release and follow all of its ports, so that saved\n"
        << "        # sessions keep their indices. Moving or removing any port changes indices that sessions\n"
        << "        # store: that needs a new plug-in URI (LV2 has no major version), not a minor version.\n";
    for (int control = 0; control < kNumKeyControls; ++control) {
        const KeyControl& key = kKeyControls[control];
        out << "    ] , [\n"
            << "        a lv2:InputPort , lv2:ControlPort ;\n"
            << "        lv2:index " << keyControlPort(channels, control) << " ;\n"
            << "        lv2:symbol " << quoted(key.symbol) << " ;\n"
            << "        lv2:name " << quoted(key.name) << " ;\n"
            << "        lv2:default " << number(key.defaultValue) << " ;\n"
            << "        lv2:minimum 0.0 ;\n"
            << "        lv2:maximum " << number(key.maximum) << " ;\n";
        if (key.parameter == kMix) {
            out << "        units:unit units:pc ;\n";
            continue;
        }
        out << "        lv2:portProperty lv2:enumeration , lv2:integer ;\n"
            << "        lv2:scalePoint";
        const int steps = key.parameter == kSidechain ? 2 : kNumKeyFilterSteps;
        for (int step = 0; step < steps; ++step) {
            const float value = static_cast<float>(step);
            out << (step ? " ,\n            " : " ") << "[ rdfs:label "
                << quoted(keyControlText(key.parameter, normalisedFromKeyPort(control, value))) << " ; rdf:value "
                << number(value) << " ]";
        }
        out << " ;\n";
    }
    static const char* const kSides[2][2] = {{"l", "Left"}, {"r", "Right"}};
    for (int channel = 0; channel < channels; ++channel) {
        const std::string symbol = std::string("key") + (channels == 2 ? std::string("_") + kSides[channel][0] : "");
        const std::string name = channels == 2 ? std::string("Sidechain ") + kSides[channel][1] : "Sidechain";
        out << "    ] , [\n"
            << "        a lv2:InputPort , lv2:AudioPort ;\n"
            << "        lv2:index " << keyInputPort(channels, channel) << " ;\n"
            << "        lv2:symbol " << quoted(symbol) << " ;\n"
            << "        lv2:name " << quoted(name) << " ;\n"
            << "        lv2:portProperty lv2:isSideChain , lv2:connectionOptional ;\n"
            << "        pg:group <" << keyGroupUri(channels) << "> ;\n"
            << "        lv2:designation pg:" << (channels == 2 ? (channel == 0 ? "left" : "right") : "center") << " ;\n";
    }
}

// The audio ports of each plug-in as one stereo (or mono) bus each way, so that hosts lay them out
// as such: the groups are the plug-in's own, each way.
std::string audioGroupUri(int channels, bool output)
{
    return std::string(kStereoUri) + (channels == 2 ? "#stereo-" : "#mono-") + (output ? "out" : "in");
}

void writeAudioGroups(std::ostream& out, int channels)
{
    for (bool output : {false, true}) {
        out << "<" << audioGroupUri(channels, output) << ">\n"
            << "    a pg:" << (channels == 2 ? "StereoGroup" : "MonoGroup") << " , pg:" << (output ? "OutputGroup" : "InputGroup")
            << " ;\n    lv2:symbol " << quoted(output ? "main_out" : "main_in") << " ;\n    rdfs:label " << quoted(output ? "Output" : "Input");
        if (output)
            out << " ;\n    pg:source <" << audioGroupUri(channels, false) << ">";
        out << " .\n\n";
    }
    out << "<" << keyGroupUri(channels) << ">\n"
        << "    a pg:" << (channels == 2 ? "StereoGroup" : "MonoGroup") << " , pg:InputGroup ;\n"
        << "    lv2:symbol \"key\" ;\n    rdfs:label \"Sidechain\" ;\n"
        << "    pg:sideChainOf <" << audioGroupUri(channels, false) << "> .\n\n";
}

void writePlugin(std::ostream& out, const char* uri, int channels)
{
    out << "<" << uri << ">\n"
        << "    a lv2:Plugin , lv2:CompressorPlugin ;\n"
        << "    doap:name " << quoted(channels == 2 ? "Quorvel Graywick" : "Quorvel Graywick Mono") << " ;\n"
        << "    lv2:project <" << kProjectUri << "> ;\n"
        << "    doap:license <" << kLicenseUri << "> ;\n"
        << "    rdfs:comment "
        << quoted(std::string("Opto-style compressor with seven soft ratio curves and an optional valve stage (") +
                  (channels == 2 ? "stereo, one gain for both channels" : "mono") + ").")
        << " ;\n"
        // LV2 has no major version: hosts compare minor, then micro.
        << "    lv2:minorVersion " << qgversion::kMinor << " ;\n    lv2:microVersion " << qgversion::kPatch << " ;\n"
        << "    lv2:optionalFeature lv2:hardRTCapable , urid:map ;\n"
        << "    lv2:extensionData state:interface ;\n"
        // Readable only: hosts build controls for writable properties and refuse a chunk-typed one.
        << "    patch:readable <" << kBankStateUri << "> ;\n"
        << "    ui:ui <" << kUiUri << "> ;\n"
        << "    pg:mainInput <" << audioGroupUri(channels, false) << "> ;\n"
        << "    pg:mainOutput <" << audioGroupUri(channels, true) << "> ;\n"
        << "    lv2:port [\n";
    for (int input = 0; input < kNumControlInputs; ++input) {
        writeControlInput(out, input);
        out << "    ] , [\n";
    }
    out << "        a lv2:OutputPort , lv2:ControlPort ;\n"
        << "        lv2:index " << kPortGainReduction << " ;\n"
        << "        lv2:symbol \"gain_reduction\" ;\n"
        << "        lv2:name \"Gain reduction\" ;\n"
        << "        rdfs:comment \"The meter needle: 1 - the gain applied, 0 for none.\" ;\n"
        << "        lv2:minimum 0.0 ;\n        lv2:maximum 1.0 ;\n"
        << "    ] , [\n"
        << "        a lv2:OutputPort , lv2:ControlPort ;\n"
        << "        lv2:index " << kPortLatency << " ;\n"
        << "        lv2:symbol \"latency\" ;\n"
        << "        lv2:name \"Latency\" ;\n"
        << "        lv2:designation lv2:latency ;\n"
        << "        lv2:portProperty lv2:reportsLatency , lv2:integer , pprops:notOnGUI ;\n"
        << "        lv2:minimum 0 ;\n"
        << "        units:unit units:frame ;\n";
    static const char* const kSides[2][2] = {{"l", "Left"}, {"r", "Right"}};
    for (int output = 0; output < 2; ++output) {
        for (int channel = 0; channel < channels; ++channel) {
            const std::uint32_t index = output ? audioOutputPort(channels, channel) : audioInputPort(channel);
            const std::string symbol = std::string(output ? "out" : "in") + (channels == 2 ? std::string("_") + kSides[channel][0] : "");
            const std::string name = (channels == 2 ? std::string(kSides[channel][1]) + " " : std::string()) +
                                     (output ? "output" : "input");
            out << "    ] , [\n"
                << "        a lv2:" << (output ? "OutputPort" : "InputPort") << " , lv2:AudioPort ;\n"
                << "        lv2:index " << index << " ;\n"
                << "        lv2:symbol " << quoted(symbol) << " ;\n"
                << "        lv2:name " << quoted(channels == 2 ? name : std::string(output ? "Output" : "Input")) << " ;\n"
                << "        pg:group <" << audioGroupUri(channels, output != 0) << "> ;\n"
                << "        lv2:designation pg:" << (channels == 2 ? (channel == 0 ? "left" : "right") : "center")
                << " ;\n";
        }
    }
    out << "    ] , [\n"
        << "        a lv2:InputPort , atom:AtomPort ;\n"
        << "        lv2:index " << bankInputPort(channels) << " ;\n"
        << "        lv2:symbol \"bank_in\" ;\n"
        << "        lv2:name \"Bank from the editor\" ;\n"
        << "        rdfs:comment \"The editor asks for the bank (patch:Get) or sends it (patch:Set).\" ;\n"
        << "        atom:bufferType atom:Sequence ;\n"
        << "        atom:supports patch:Message ;\n"
        << "        lv2:designation lv2:control ;\n"
        << "        rsz:minimumSize " << kBankInputMinimumSize << " ;\n"
        << "        lv2:portProperty lv2:connectionOptional ;\n"
        << "    ] , [\n"
        << "        a lv2:OutputPort , atom:AtomPort ;\n"
        << "        lv2:index " << bankOutputPort(channels) << " ;\n"
        << "        lv2:symbol \"bank_out\" ;\n"
        << "        lv2:name \"Bank to the editor\" ;\n"
        << "        rdfs:comment \"The bank (patch:Set) when the editor asks, after each bank it sent and after a state restore; state:StateChanged after a bank from the editor.\" ;\n"
        << "        atom:bufferType atom:Sequence ;\n"
        << "        atom:supports patch:Message ;\n"
        << "        lv2:designation lv2:control ;\n"
        << "        rsz:minimumSize " << kBankOutputMinimumSize << " ;\n"
        << "        lv2:portProperty lv2:connectionOptional ;\n";
    writeKeyPorts(out, channels);
    out << "    ] .\n\n";
}

// The editor as an X11 UI: it follows every control port and the needle's output port.
void writeUi(std::ostream& out)
{
    out << "<" << kUiUri << ">\n"
        << "    a ui:X11UI ;\n"
        // Idle calls as an optional feature: Audacity refuses a UI that requires one it does not
        // offer, though it calls the idle interface all the same.
        << "    lv2:requiredFeature ui:parent ;\n"
        << "    lv2:optionalFeature ui:idleInterface , ui:resize , ui:touch , ui:noUserResize , urid:map , opts:options ,\n"
        << "        <http://lv2plug.in/ns/ext/instance-access> ;\n"
        << "    opts:supportedOption ui:scaleFactor ;\n"
        << "    lv2:extensionData ui:idleInterface ;\n"
        << "    ui:portNotification";
    const char* separator = " ";
    for (const char* plugin : {kStereoUri, kMonoUri}) {
        for (int input = 0; input <= kNumControlInputs; ++input) {
            const char* symbol = input < kNumControlInputs ? kControlInputs[input].symbol : "gain_reduction";
            out << separator << "[\n        ui:plugin <" << plugin << "> ;\n        lv2:symbol " << quoted(symbol)
                << " ;\n        ui:protocol ui:floatProtocol\n    ]";
            separator = " , ";
        }
        out << separator << "[\n        ui:plugin <" << plugin
            << "> ;\n        lv2:symbol \"bank_out\" ;\n        ui:protocol atom:eventTransfer\n    ]";
    }
    out << " .\n\n";
}

std::string presetUri(int program)
{
    char suffix[8];
    std::snprintf(suffix, sizeof suffix, "%02d", program);
    return std::string(kPresetUriPrefix) + suffix;
}

const char* const kPrefixes =
    "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix opts: <http://lv2plug.in/ns/ext/options#> .\n"
    "@prefix patch: <http://lv2plug.in/ns/ext/patch#> .\n"
    "@prefix pg: <http://lv2plug.in/ns/ext/port-groups#> .\n"
    "@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .\n"
    "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
    "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix rsz: <http://lv2plug.in/ns/ext/resize-port#> .\n"
    "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
    "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
    "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
    "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n\n";

std::string manifest(const std::string& binary, const std::string& uiBinary)
{
    std::ostringstream out;
    out << "# Written by qg-lv2-turtle from the plug-in's parameter model; do not edit.\n" << kPrefixes;
    for (const char* uri : {kStereoUri, kMonoUri})
        out << "<" << uri << ">\n    a lv2:Plugin ;\n    lv2:binary <" << binary
            << "> ;\n    rdfs:seeAlso <QuorvelGraywick.ttl> .\n\n";
    out << "<" << kUiUri << ">\n    a ui:X11UI ;\n    ui:binary <" << uiBinary
        << "> ;\n    rdfs:seeAlso <QuorvelGraywick.ttl> .\n\n";
    for (int program = 0; program < kNumPresetPrograms; ++program)
        out << "<" << presetUri(program) << ">\n    a pset:Preset ;\n    lv2:appliesTo <" << kStereoUri << "> , <"
            << kMonoUri << "> ;\n    rdfs:seeAlso <presets.ttl> .\n\n";
    return out.str();
}

std::string plugins()
{
    std::ostringstream out;
    out << "# Written by qg-lv2-turtle from the plug-in's parameter model; do not edit.\n" << kPrefixes;
    out << "<" << kProjectUri << ">\n    a doap:Project ;\n    doap:name \"Quorvel Graywick\" ;\n"
        << "    doap:license <" << kLicenseUri << "> ;\n"
        << "    doap:maintainer [ foaf:name \"quorvel-audio.eu\" ; foaf:homepage <http://quorvel-audio.eu/> ] .\n\n";
    // The one property the plug-in reads and writes besides its ports: the bank, in the state
    // and in the editor's patch messages.
    out << "<" << kBankStateUri << ">\n    a lv2:Parameter ;\n    rdfs:label \"Bank\" ;\n"
        << "    rdfs:comment \"The 33 programs with their names and the program chosen, as the VST2 state chunk.\" ;\n"
        << "    rdfs:range atom:Chunk .\n\n";
    writeAudioGroups(out, 2);
    writeAudioGroups(out, 1);
    writePlugin(out, kStereoUri, 2);
    writePlugin(out, kMonoUri, 1);
    writeUi(out);
    return out.str();
}

std::string presets()
{
    std::ostringstream out;
    out << "# The factory programs, written by qg-lv2-turtle; do not edit.\n" << kPrefixes;
    for (int program = 0; program < kNumPresetPrograms; ++program) {
        const FactoryProgram& factory = kFactoryPrograms[program];
        out << "<" << presetUri(program) << ">\n    a pset:Preset ;\n    lv2:appliesTo <" << kStereoUri << "> , <"
            << kMonoUri << "> ;\n    rdfs:label " << quoted(factory.name) << " ;\n    lv2:port";
        for (int input = 0; input < kNumControlInputs; ++input) {
            const ControlInput& port = kControlInputs[input];
            out << (input ? " ,\n        " : " ") << "[ lv2:symbol " << quoted(port.symbol) << " ; pset:value "
                << portValueText(input, factoryValue(factory, port.parameter),
                                 std::string("program ") + factory.name)
                << " ]";
        }
        // The factory programs leave the key controls at rest: Internal, Off, 100 %.
        for (const KeyControl& key : kKeyControls)
            out << " ,\n        [ lv2:symbol " << quoted(key.symbol) << " ; pset:value " << number(key.defaultValue)
                << " ]";
        out << " .\n\n";
    }
    return out.str();
}

void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file)
        fail("cannot write " + path);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        fail("usage: qg-lv2-turtle BUNDLE_DIR BINARY_FILE_NAME UI_BINARY_FILE_NAME");
    const std::string bundle = argv[1];
    const std::string plugin = plugins();
    const std::string programs = presets();
    writeFile(bundle + "/manifest.ttl", manifest(argv[2], argv[3]));
    writeFile(bundle + "/QuorvelGraywick.ttl", plugin);
    writeFile(bundle + "/presets.ttl", programs);
    return 0;
}
