// Our declarations of the VST3 controller side: parameters, the host's edit handler, messages
// between processor and controller, and program lists.
#pragma once

#include "Vst3Processing.h"

#ifdef _WIN32
#pragma pack(push, 8)
#endif

namespace vst3 {

using ProgramListID = int32;
// Unit and program-list ids are plain integers: 0 names the root unit, and -1 marks a unit with no
// parent or no program list.
constexpr UnitID kRootUnitId = 0;
constexpr UnitID kNoParentUnitId = -1;
constexpr ProgramListID kNoProgramListId = -1;

// getParameterInfo fills this and the host reads it field by field, so the field order and types
// fix the binary layout and must stay as they are.
struct ParameterInfo {
    // Each flag is a single bit, and several are ORed together into the flags field; for example
    // an automatable list parameter has 1 | 8 = 9.
    enum : int32 {
        kCanAutomate = 1 << 0,
        kIsReadOnly = 1 << 1,
        kIsWrapAround = 1 << 2,
        kIsList = 1 << 3,
        kIsHidden = 1 << 4,
        kIsProgramChange = 1 << 15,
        kIsBypass = 1 << 16,
    };
    ParamID id;
    String128 title;
    String128 shortTitle;
    String128 units;
    // Zero means a continuous parameter, and n gives n + 1 discrete values, so a stepCount of 2
    // allows the normalized values 0, 0.5 and 1.
    int32 stepCount;
    // Normalized, so it lies between 0 and 1 like the other normalized values the controller
    // exchanges.
    ParamValue defaultNormalizedValue;
    // Links the parameter to a unit reported by IUnitInfo; kRootUnitId places it at the top level.
    UnitID unitId;
    int32 flags;
};

// Bits ORed into the argument of restartComponent; for example latency and parameter values
// changing together give 8 | 4 = 12.
enum RestartFlags : int32 {
    kReloadComponent = 1 << 0,
    kIoChanged = 1 << 1,
    kParamValuesChanged = 1 << 2,
    kLatencyChanged = 1 << 3,
    kParamTitlesChanged = 1 << 4,
};

// The host implements this. An edit from the editor is a gesture: beginEdit, then any number of
// performEdit calls with normalized values, then endEdit, all with the same parameter id.
class IComponentHandler : public FUnknown {
public:
    virtual tresult QG_VST3_API beginEdit(ParamID id) = 0;
    virtual tresult QG_VST3_API performEdit(ParamID id, ParamValue valueNormalized) = 0;
    virtual tresult QG_VST3_API endEdit(ParamID id) = 0;
    virtual tresult QG_VST3_API restartComponent(int32 flags) = 0;
};
// Interface ids are compared byte for byte when an interface is queried, so each value must equal
// the one the other side uses.
constexpr Uid kIComponentHandlerIid = makeUid(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);

class IPlugView;

// The order of these pure virtual methods sets the vtable slots that the host calls through, so
// inserting, removing or reordering any of them breaks every caller; the same holds for each
// interface in these headers.
class IEditController : public IPluginBase {
public:
    virtual tresult QG_VST3_API setComponentState(IBStream* state) = 0;
    virtual tresult QG_VST3_API setState(IBStream* state) = 0;
    virtual tresult QG_VST3_API getState(IBStream* state) = 0;
    virtual int32 QG_VST3_API getParameterCount() = 0;
    virtual tresult QG_VST3_API getParameterInfo(int32 index, ParameterInfo& info) = 0;
    // The text is written into the caller's 128-character buffer.
    virtual tresult QG_VST3_API getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) = 0;
    virtual tresult QG_VST3_API getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) = 0;
    // This method and plainParamToNormalized convert in opposite directions and should stay
    // inverse for every parameter.
    virtual ParamValue QG_VST3_API normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
    virtual ParamValue QG_VST3_API plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
    virtual ParamValue QG_VST3_API getParamNormalized(ParamID id) = 0;
    virtual tresult QG_VST3_API setParamNormalized(ParamID id, ParamValue value) = 0;
    virtual tresult QG_VST3_API setComponentHandler(IComponentHandler* handler) = 0;
    virtual IPlugView* QG_VST3_API createView(FIDString name) = 0;
};
constexpr Uid kIEditControllerIid = makeUid(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);

// Keys are C strings, and each typed getter reads the value stored under the same key by the
// matching setter.
class IAttributeList : public FUnknown {
public:
    using AttrID = const char*;
    virtual tresult QG_VST3_API setInt(AttrID id, int64 value) = 0;
    virtual tresult QG_VST3_API getInt(AttrID id, int64& value) = 0;
    virtual tresult QG_VST3_API setFloat(AttrID id, double value) = 0;
    virtual tresult QG_VST3_API getFloat(AttrID id, double& value) = 0;
    virtual tresult QG_VST3_API setString(AttrID id, const TChar* string) = 0;
    // sizeInBytes counts bytes, not characters.
    virtual tresult QG_VST3_API getString(AttrID id, TChar* string, uint32 sizeInBytes) = 0;
    virtual tresult QG_VST3_API setBinary(AttrID id, const void* data, uint32 sizeInBytes) = 0;
    // Hands back a pointer and a size instead of copying into a buffer the caller supplies.
    virtual tresult QG_VST3_API getBinary(AttrID id, const void*& data, uint32& sizeInBytes) = 0;
};
constexpr Uid kIAttributeListIid = makeUid(0x1E5F0AEB, 0xCC7F4533, 0xA2544011, 0x38AD5EE4);

class IMessage : public FUnknown {
public:
    virtual FIDString QG_VST3_API getMessageID() = 0;
    virtual void QG_VST3_API setMessageID(FIDString id) = 0;
    virtual IAttributeList* QG_VST3_API getAttributes() = 0;
};
constexpr Uid kIMessageIid = makeUid(0x936F033B, 0xC6C047DB, 0xBB0882F8, 0x13C1E613);

// After connect, notify carries IMessage objects and their attributes from one connected side to
// the other.
class IConnectionPoint : public FUnknown {
public:
    virtual tresult QG_VST3_API connect(IConnectionPoint* other) = 0;
    virtual tresult QG_VST3_API disconnect(IConnectionPoint* other) = 0;
    virtual tresult QG_VST3_API notify(IMessage* message) = 0;
};
constexpr Uid kIConnectionPointIid = makeUid(0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1);

class IHostApplication : public FUnknown {
public:
    virtual tresult QG_VST3_API getName(String128 name) = 0;
    virtual tresult QG_VST3_API createInstance(TUID cid, TUID iid, void** object) = 0;
};
constexpr Uid kIHostApplicationIid = makeUid(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);

// parentUnitId is kNoParentUnitId for the root, and programListId is kNoProgramListId when the
// unit has no program list.
struct UnitInfo {
    UnitID id;
    UnitID parentUnitId;
    String128 name;
    ProgramListID programListId;
};

struct ProgramListInfo {
    ProgramListID id;
    String128 name;
    int32 programCount;
};

class IUnitInfo : public FUnknown {
public:
    virtual int32 QG_VST3_API getUnitCount() = 0;
    virtual tresult QG_VST3_API getUnitInfo(int32 unitIndex, UnitInfo& info) = 0;
    virtual int32 QG_VST3_API getProgramListCount() = 0;
    virtual tresult QG_VST3_API getProgramListInfo(int32 listIndex, ProgramListInfo& info) = 0;
    // A program is addressed by a list id plus an index below that list's programCount.
    virtual tresult QG_VST3_API getProgramName(ProgramListID listId, int32 programIndex, String128 name) = 0;
    virtual tresult QG_VST3_API getProgramInfo(ProgramListID listId, int32 programIndex, const char8* attributeId,
                                               String128 attributeValue) = 0;
    virtual tresult QG_VST3_API hasProgramPitchNames(ProgramListID listId, int32 programIndex) = 0;
    virtual tresult QG_VST3_API getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch,
                                                    String128 name) = 0;
    virtual UnitID QG_VST3_API getSelectedUnit() = 0;
    virtual tresult QG_VST3_API selectUnit(UnitID id) = 0;
    virtual tresult QG_VST3_API getUnitByBus(MediaType type, BusDirection direction, int32 busIndex, int32 channel,
                                             UnitID& unitId) = 0;
    // The first argument may name either a program list or a unit.
    virtual tresult QG_VST3_API setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data) = 0;
};
constexpr Uid kIUnitInfoIid = makeUid(0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1);

// The host implements this, and the plug-in calls it when the selected unit or a program list
// changes.
class IUnitHandler : public FUnknown {
public:
    virtual tresult QG_VST3_API notifyUnitSelection(UnitID id) = 0;
    virtual tresult QG_VST3_API notifyProgramListChange(ProgramListID listId, int32 programIndex) = 0;
};
constexpr Uid kIUnitHandlerIid = makeUid(0x4B5147F8, 0x4654486B, 0x8DAB30BA, 0x163A3C56);

} // namespace vst3

#ifdef _WIN32
#pragma pack(pop)
#endif
