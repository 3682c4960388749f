/*
 * Holds a fixed table that ties a control's name to a line on what it drives and where the effect
 * shows, and looks rows up by name. The table is built on the first call to ControlRoles and
 * shared by all later ones; RoleOf searches it from top to bottom. Nothing changes it afterwards,
 * so references and row pointers handed out stay good for the rest of the run.
 */
#include "ControlRoles.h"

namespace edhost {

namespace {

// Short names that keep the table's rows readable. They are constants known at compile time, so
// the table can use them whenever it is first built.
constexpr EffectShows Everywhere = EffectShows::Everywhere;
constexpr EffectShows PreviewOnly = EffectShows::PreviewOnly;
constexpr EffectShows Nowhere = EffectShows::Nowhere;

} // namespace

// Each name must be spelled as the catalog's UniqueName spells it, because the lookup compares
// whole strings. That is why some rows carry a group: "Knob2" alone would not tell
// "LifeSpanGroup/Knob2" from "GroupBox4/Knob2". If such a name changes in the window's layout, its
// row has to change too. The rows marked Nowhere all begin with "nothing", so giving one of those
// controls an effect means changing both its line and its last field.
const std::vector<ControlRole>& ControlRoles()
{
    // clang-format off
    static const std::vector<ControlRole> roles = {
        {"Color", "down, the preview colours each particle along the ramp of the Color page over its life", PreviewOnly},
        {"ComboBox1", "nothing: its one item is the one emitter there is", Nowhere},
        {"ParticleCombo", "the particles' shape; Custom... copies the host's selected object", Everywhere},
        {"FocusKnob", "how narrow the emission cone is: 0.99 a thin jet, 0.01 nearly every way", Everywhere},
        {"FineFocusKnob", "narrows the cone a little more, in finer steps, added to the focus", Everywhere},
        {"PowerKnob", "the speed particles are launched with", Everywhere},
        {"VelocityGroup/Knob3", "nothing: it turns, but no setting reads it", Nowhere},
        {"RateKnob", "particles born a frame; with Auto the count follows life span × rate", Everywhere},
        {"Knob1", "nothing: it turns, but no setting reads it", Nowhere},
        {"LifeSpanKnob", "frames a particle lives; with Auto the count follows life span × rate", Everywhere},
        {"LifeSpanGroup/Knob2", "nothing: it turns, but no setting reads it", Nowhere},
        {"MaxCountKnob", "the most particles alive at once (the pool); set it with Auto off", Everywhere},
        {"AutoCount", "on: the count follows life span × rate; off: MaxCountKnob sets it", Everywhere},
        {"GravityKnob", "the pull of gravity, down the host's z axis", Everywhere},
        {"GravDirKnob", "nothing: it turns between Up and Down, but gravity keeps its direction", Nowhere},
        {"VortexKnob", "the swirl about the emitter's axis; none until the knob is turned, though it shows 0.05", Everywhere},
        {"VortexJitterKnob", "nothing yet: the setting it writes is read by no part of the engine", Nowhere},
        {"HideForces", "hides the magnet's cube and the turbulence's sphere", Everywhere},
        {"ShowForces", "shows the magnet's cube and the turbulence's sphere, even at strength 0", Everywhere},
        {"Shatter", "breaks the selected object into one particle per face, in a preview of its own", PreviewOnly},
        {"MagnetKnob", "the magnet's pull towards its cube, which shows while it is not 0", Everywhere},
        {"MagPolarityKnob", "nothing: it turns between Pos and Neg, but the magnet keeps its sign", Nowhere},
        {"TurbKnob", "the turbulence's strength inside its sphere, which shows while it is not 0", Everywhere},
        {"TurbSpanKnob", "the turbulence sphere's radius; none until a turbulence knob is turned, though it shows 0.3", Everywhere},
        {"MassKnob", "the particles' mass: the magnet pulls heavier ones less (gravity pulls all alike)", Everywhere},
        {"GroupBox4/Knob2", "nothing: it turns, but no setting reads it", Nowhere},
        {"SizeKnob", "the particles' size", Everywhere},
        {"GroupBox12/Knob3", "nothing: it turns, but no setting reads it", Nowhere},
        {"RotateXKnob", "the particles' spin about x, in radians a frame", Everywhere},
        {"RotateYKnob", "the particles' spin about y, in radians a frame", Everywhere},
        {"RotateZKnob", "the particles' spin about z, in radians a frame", Everywhere},
        {"RotationJitterKnob", "scales each new particle's spin by a random factor between −jitter and +jitter; 0 keeps the spin as set", Everywhere},
        {"RedTrack0", "the red of the starting colour", PreviewOnly},
        {"GreenTrack0", "the green of the starting colour", PreviewOnly},
        {"BlueTrack0", "the blue of the starting colour", PreviewOnly},
        {"AlphaTrack0", "the opacity of the starting colour", PreviewOnly},
        {"RedTrack1", "the red of the ending colour", PreviewOnly},
        {"GreenTrack1", "the green of the ending colour", PreviewOnly},
        {"BlueTrack1", "the blue of the ending colour", PreviewOnly},
        {"AlphaTrack1", "the opacity of the ending colour", PreviewOnly},
        {"BitBtn1", "takes a copy of the host's active material as material A, which a recording paints every particle with first (the file shows it only where B and C are empty)", Everywhere},
        {"BitBtn3", "makes material A the host's active material", Everywhere},
        {"BitBtn2", "takes a copy of the host's active material as material B: a particle ends each life in it", Everywhere},
        {"BitBtn4", "makes material B the host's active material", Everywhere},
        {"BitBtn6", "takes a copy of the host's active material as material C: a particle starts each new life in it", Everywhere},
        {"BitBtn5", "makes material C the host's active material", Everywhere},
    };
    // clang-format on
    return roles;
}

// The pointer leads into the shared table: the caller does not own it and need not copy the row.
const ControlRole* RoleOf(const std::string& name)
{
    // A plain scan in table order, by exact, case-sensitive match: "rateknob" or "Knob2" finds no
    // row. No name occurs twice, which matters because a second row of the same name would never
    // be reached.
    for (const ControlRole& role : ControlRoles())
        if (name == role.name)
            return &role;
    // A control without a row is an ordinary outcome, so callers have to test for null before
    // reading the line.
    return nullptr;
}

} // namespace edhost
