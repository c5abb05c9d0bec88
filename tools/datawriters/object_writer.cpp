/*
 * Builds the object module's text files as strings, one function per format, from plain structs.
 * Small helpers append a keyword line only when its value is set, so a missing line means unset
 * and not zero. Nothing checks the values or names; they are written as given, in a fixed order.
 */
#include "tools/datawriters/object_writer.h"

#include <cstdio>

namespace datawriters {

namespace {

// Text beyond 255 characters is cut. The arguments go on to a C variadic call, so strings must be
// passed as c_str().
std::string Format(const char* format, auto... args)
{
    char text[256];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

// The key and its numbers share one line, and no line appears for an empty list: AI with {1, 0}
// gives "AI 1 0".
void ObjectNumbers(std::string& out, const char* key, const std::vector<int32_t>& values)
{
    if (values.empty())
        return;
    out += key;
    for (int32_t v : values)
        out += Format(" %d", v);
    out += '\n';
}

// Tests whether a value is present, not whether it is zero, so a set 0 is still written.
void Number(std::string& out, const char* key, const std::optional<int32_t>& value)
{
    if (value)
        out += Format("%s %d\n", key, *value);
}

void ObjectWord(std::string& out, const char* key, const std::string& value)
{
    if (!value.empty())
        out += Format("%s %s\n", key, value.c_str());
}

}  // namespace

std::string DList(const std::vector<DListType>& types)
{
    std::string out = "# object types\n";
    for (const DListType& t : types) {
        out += Format("TYPE %s %s\n", t.name.c_str(), t.side.c_str());
        Number(out, "RADIUS", t.radius);
        ObjectWord(out, "SURFACE", t.surface);
        Number(out, "MAX_SPEED", t.maxSpeed);
        Number(out, "MAX_AMMO", t.maxAmmo);
        Number(out, "MAX_FUEL", t.maxFuel);
        // flicNumber has no line of its own and is dropped when there is no flic name.
        if (!t.flic.empty())
            out += Format("FLIC %s %d\n", t.flic.c_str(), t.flicNumber);
        ObjectNumbers(out, "AI", t.ai);
        ObjectNumbers(out, "HUMAN_HIT", t.humanHit);
        ObjectNumbers(out, "ALIEN_HIT", t.alienHit);
        Number(out, "ROUTE_MODE", t.routeMode);
        Number(out, "CLASS", t.classNumber);
        Number(out, "SELECTABLE", t.selectable);
        Number(out, "RADAR", t.radar);
        Number(out, "RELOADTIME", t.reloadTime);
        Number(out, "RELOADDELAY", t.reloadDelay);
        Number(out, "FIREDELAY", t.fireDelay);
        Number(out, "DEFAULT_WEAPON", t.defaultWeapon);
        ObjectWord(out, "CREATION_TYPE", t.creationType);
        Number(out, "WEIGHT", t.weight);
        // Flags and extra lines are appended directly instead of through Format, so their length
        // is not limited.
        for (const std::string& f : t.flags)
            out += f + '\n';
        for (const std::string& line : t.extra)
            out += line + '\n';
        out += '\n';
    }
    return out;
}

std::string OList(const OListSpec& spec)
{
    std::string out = "#This file has been saved with Zidize Zerod v3.1\n";
    out += Format("#\"Tavrosk OLIST\" created from level %d\n\n\n", spec.level);
    if (spec.startX)
        out += Format("MAP_X_START %d\n", *spec.startX);
    if (spec.startZ)
        out += Format("MAP_Y_START %d\n\n", *spec.startZ);
    // Both sections repeat this heading, because each lists its own sides.
    auto side = [&](const OListSide& s) {
        return Format("\tSIDE %d %s %s\n", s.player, s.control.c_str(), s.race.c_str());
    };
    out += "OBJECTS\n";
    for (const OListSide& s : spec.sides) {
        // A side without objects gets no heading here, yet can still appear under BUILDINGS, where
        // the same test looks at its buildings.
        if (s.objects.empty())
            continue;
        out += side(s);
        for (const OListObject& o : s.objects) {
            // The type is padded to 16 characters but never shortened. Numbers get at least four
            // places, sign included: 7 becomes 0007 and -5 becomes -005.
            out += Format("\t\t%-16s %04d  %04d %04d %04d %04d", o.type.c_str(), o.key, o.x, o.y, o.z, o.angle);
            if (!o.mode.empty())
                out += " " + o.mode;
            for (const std::string& f : o.flags)
                out += " " + f;
            if (!o.route.empty()) {
                // The number of cells comes before the pairs, so that a reader knows where the
                // route ends: cells (3, 4) and (10, 12) give " Route 2 3 4 10 12".
                out += Format(" Route %d", static_cast<int32_t>(o.route.size()));
                for (const auto& [cx, cz] : o.route)
                    out += Format(" %d %d", cx, cz);
            }
            out += '\n';
        }
    }
    out += "\nBUILDINGS\n";
    for (const OListSide& s : spec.sides) {
        if (s.buildings.empty())
            continue;
        out += side(s);
        for (const OListBuilding& b : s.buildings)
            out += Format("\t\t%-16s %04d  %04d %04d %04d\n", b.type.c_str(), b.key, b.x, b.y, b.z);
    }
    return out;
}

std::string LoadingList(const std::vector<std::string>& names)
{
    std::string out = "# types loaded before play\n";
    for (const std::string& n : names)
        out += n + '\n';
    return out;
}

std::string MorphTable(const std::vector<MorphLine>& lines)
{
    std::string out;
    for (const MorphLine& m : lines) {
        out += Format("%d %s %s %s", m.index, m.result.c_str(), m.sprite.c_str(), m.palette.c_str());
        // These columns are told apart only by position, so flag is written only after a height; a
        // flag without one is left out.
        if (m.height) {
            out += Format(" %d", *m.height);
            if (m.flag)
                out += Format(" %d", *m.flag);
        }
        out += '\n';
    }
    return out;
}

}  // namespace datawriters
