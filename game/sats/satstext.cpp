// The message typer, the text-block typer and the area report's texts.
#include "game/sats/satstext.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/portals/portals.h"
#include "engine/text/text.h"

// Types the desktop's messages and text blocks a little per call, composes the area report, attack
// alert and campaign line in five languages, and shows rectangles of the screen portal. Both
// typers keep their place in global state: a text is started through the slots that
// SatsText_ProvideCalls fills, then advances with each call of Sats_TypeMessage or Sats_TypeText.
// A '[' in a text ends a row. The composers only write strings and draw nothing. The typers put
// the previously selected portal back, while Sats_BlitRect leaves the screen portal selected.
SatsMessageTyper SatsMessage;
SatsBlockTyper SatsBlock;
std::array<SatsTextLine, kSatsPageLines> ReportLines{};
// While this is -1 or names an inactive portal, Sats_BlitRect does nothing.
int32_t SatsScreenPortal = -1;

namespace {

// A null text counts as empty.
size_t SatsTextLength(const char* text) { return text ? std::strlen(text) : 0; }

void SatsReselect(int32_t portal)
{
    // The portal to restore may be none or no longer active, in which case the selection stays as
    // it is.
    if (portal >= 0 && portal < kPortalCount && Portals[static_cast<size_t>(portal)].active)
        Portal_Select(portal);
}

// Rows 12.. of the shown page move to the top of the other page, which goes on show.
void SatsTurnPage()
{
    // The copy must come before the clear, since the cleared page becomes the hidden one that
    // takes the next row of text. The copy is 104 rows high and so ends above row 104, where the
    // row printed earlier on the other page is waiting to be shown.
    SatsMessageTyper& m = SatsMessage;
    const int32_t shown = m.pages[static_cast<size_t>(m.shown & 1)];
    const int32_t other = m.pages[static_cast<size_t>((m.shown + 1) & 1)];
    const int32_t keep = CurrentPortal;
    if (shown >= 0 && other >= 0) {
        Portal_BlockCopy(shown, 0, 12, kSatsPageWidth, 104, other, 0, 0, 1);
        Portal_Select(shown);
        Portal_Clear(0);
    }
    SatsReselect(keep);
    // The pages swap even when a portal is missing and the copy was skipped, so the typer's timing
    // does not depend on the pictures.
    m.shown = (m.shown + 1) & 1;
    // The turn comes at 15, which leaves 3: the first turn from 0 takes five calls, the later ones
    // four.
    m.scroll %= 12;
}

void ResetMessage(int32_t lines)
{
    // Scroll and pages are left alone, so a new message follows below the rows still on the page
    // instead of wiping them.
    SatsMessage.line = 0;
    SatsMessage.letter = 0;
    SatsMessage.count = static_cast<uint8_t>(lines);
}

}  // namespace

int32_t Sats_TypeMessage(const SatsTextPage& lines)
{
    SatsMessageTyper& m = SatsMessage;
    // Most calls only scroll and return 0. Even after the last line, a 1 comes back only from a
    // call that turns the page.
    m.scroll += 3;
    if (m.scroll <= 12)
        return 0;
    // Turning before the end test keeps a finished message moving up, with blank rows following
    // it.
    SatsTurnPage();
    if (m.line >= m.count || m.line >= kSatsPageLines)
        return 1;
    // A null or empty line still uses one turn and leaves a blank row.
    const char* text = lines[m.line] ? lines[m.line] : "";
    const size_t length = SatsTextLength(text);
    char cut[kSatsMessageCut + 1] = {};
    size_t n = 0;
    size_t at = m.letter;
    // One row is taken per turn: for "abc[de" the first turn cuts "abc" and sets the letter to 4,
    // the second cuts "de" and reaches the end.
    while (at < length && text[at] != '[' && n < static_cast<size_t>(kSatsMessageCut))
        cut[n++] = text[at++];
    // Past the '[' or the end; a line cut for length goes on with the next letter.
    m.letter = static_cast<uint8_t>(n == static_cast<size_t>(kSatsMessageCut) && at < length && text[at] != '[' ? at
                                                                                                                : at + 1);
    // After the turn this is the page just cleared. Row 104 is printed there ahead of time and
    // comes into view with the next turn.
    const int32_t hidden = m.pages[static_cast<size_t>((m.shown + 1) & 1)];
    if (hidden >= 0 && n > 0) {
        const int32_t keep = CurrentPortal;
        Portal_Select(hidden);
        Text_Print(0, 104, cut);
        SatsReselect(keep);
    }
    // A '[' at the very end of a line adds no extra row, because the letter then already equals
    // the length.
    if (m.letter >= length) {
        m.letter = 0;
        ++m.line;
        if (m.line >= m.count)
            return 1;
    }
    return 0;
}

namespace {

void StartText(int32_t lineCount, int32_t firstLine)
{
    SatsBlockTyper& b = SatsBlock;
    b.letter = 0;
    b.count = lineCount;
    b.line = firstLine;
    const SatsBlockLine& l = b.layout[static_cast<size_t>(firstLine >= 0 && firstLine < kSatsPageLines ? firstLine : 0)];
    b.penX = l.x;
    b.penY = l.y;
}

}  // namespace

void SatsText_ProvideCalls()
{
    // Both functions are local to this file, so these slots are the way for other code to start a
    // text; they must be filled before a text is started.
    DesktopText.resetMessage = &ResetMessage;
    DesktopText.startText = &StartText;
}

int32_t Sats_TypeText(int32_t portal, int32_t letters, const SatsTextPage& lines)
{
    // Position and pen live in SatsBlock between calls, so the caller sets the typing speed with
    // letters and can stop or go on at any frame. Text already drawn is not drawn again, so the
    // portal has to keep its picture until the block is done.
    SatsBlockTyper& b = SatsBlock;
    const int32_t keep = CurrentPortal;
    Portal_Select(portal);
    // The end of a line costs a step too: a plain line of 5 letters takes 6, an empty one takes 1.
    for (int32_t i = 0; i < letters && b.line < b.count && b.line >= 0 && b.line < kSatsPageLines; ++i) {
        const char* text = lines[static_cast<size_t>(b.line)] ? lines[static_cast<size_t>(b.line)] : "";
        const auto length = static_cast<int32_t>(SatsTextLength(text));
        const SatsBlockLine& l = b.layout[static_cast<size_t>(b.line)];
        if (b.letter <= length) {
            // The test comes before the letter is printed and looks only at where it starts. With
            // x 10 and width 100 a letter at 109 is still drawn and may reach past the edge, while
            // one at 110 goes to the next row. Words are not kept whole.
            if (b.penX >= l.x + l.width) {
                b.penY += 14;
                b.penX = l.x;
            }
            const char c = text[b.letter];
            if (c == '[') {
                b.penY += 14;
                b.penX = l.x;
                ++b.letter;
            } else if (c != 0) {
                Text_PrintChar(b.penX, b.penY, static_cast<unsigned char>(c));
                b.penX += Text_CharWidth(static_cast<unsigned char>(c));
            }
        }
        ++b.letter;
        if (b.letter > length) {
            ++b.line;
            // The last line has no successor in the layout, so the pen stays where it is.
            if (b.line < kSatsPageLines) {
                b.penX = b.layout[static_cast<size_t>(b.line)].x;
                b.penY = b.layout[static_cast<size_t>(b.line)].y;
            }
            b.letter = 0;
        }
    }
    SatsReselect(keep);
    return b.line >= b.count ? 1 : 0;
}

namespace {

// Heading takes one %s for the name and report takes two, sulphur before silicon; translations
// must keep that number and order. The four words run from least to most.
struct SatsReportTexts {
    const char* heading;
    const char* words[4];
    const char* report;
    const char* defence;
    const char* clear;
    const char* lost;
};

constexpr SatsReportTexts kSatsReportTexts[5] = {
    {"%s .. [ [information brief will follow...[ [",
     {"NILL", "LOW", "MEDIUM", "HIGH"},
     "sulphur pollution is %s. [silicon deposit is %s..[ [",
     "defensive action is needed.[ [high priority...[ [",
     "this area is clear for now.[ [no action necessary...          [ [       ",
     "this area is lost[ ["},
    {"%s .. [ [renseignements suivent...[ [",
     {"TR+S FAIBLES", "FAIBLES", "MOYENNES", "ELEV<ES"},
     "les ressources de soufre sont[ %s. [les ressources de min<raux sont[ %s..[ [",
     "action d<fensive recommand<e.[ [priorite la plus elevee...[ [",
     "cette zone est nettoy<e.[ [",
     "cette zone est [d<finitivement perdue[ ["},
    {"%s .. [ [info-briefing folgt...[ [",
     {"SEHR SELTEN", "SELTEN", "DURCHSCHNITTLICH", "ZAHLREICH"},
     "schwefel-anteile[%s. [silikonvorkommen[%s..[ [",
     "verteidigungsposition wird[empfohlen.[ [h|chste priorit{t...[ [",
     "dieses gebiet ist unbedroht.[ [kein einsatz notwendig...          [ [       ",
     "deises gebiet ist fur immer[verloren[ ["},
    {"%s .. [ [sigue informe de mision...[ [",
     {"MUY BAJOS", "BAJOS", "MEDIOS", "ALTOS"},
     "depositos de azufre %s. [depositos de minerales %s..[ [",
     "se recomienda acci]n defensiva.[ [maxima prioridad...[ [",
     "esta zona est< limpia.[ [no es necesario actuar...          [ [       ",
     "zona perdida para siempre[ ["},
    {"%s .. [ [seguir< briefing informativo...[ [",
     {"MOLTO BASSO", "BASSO", "MEDIO", "ALTO"},
     "il deposito sulfureo =[%s. [Il deposito minerario =[%s..[ [",
     "si raccomandata un'azione difensiva.[ [priorita' assoluta...[ [",
     "quest'area = libera per adesso.[ [non = necessaria nessun 'azione...          [ [       ",
     "quest area e andata perduta [ ["},
};

// Cuts the text to N - 1 characters and always ends it with a zero; null gives an empty string.
// The cast to unsigned char matters because toupper and tolower are undefined for negative values.
template <size_t N>
void SatsCaseCopy(char (&out)[N], const char* text, bool upper)
{
    size_t i = 0;
    for (; text && text[i] && i + 1 < N; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        out[i] = static_cast<char>(upper ? std::toupper(c) : std::tolower(c));
    }
    out[i] = 0;
}

}  // namespace

void Sats_ComposeReport(int32_t language, const SatsReportFacts& facts, std::array<SatsTextLine, kSatsPageLines>& out)
{
    // Set before the language test, so an unknown language leaves the count at 3 and the lines as
    // they were.
    ReportLineCount = 3;
    if (language < 0 || language > 4)
        return;
    const SatsReportTexts& t = kSatsReportTexts[language];
    char name[kSatsTextLineBytes];
    SatsCaseCopy(name, facts.name, true);
    std::snprintf(out[0].data(), out[0].size(), t.heading, name);
    if (facts.lost == 0) {
        const float p = facts.pollution;
        // Pollution of 0 or less picks word 0, 25 picks 1, 40 picks 2 and 70 picks 3.
        const int32_t sulphur = p <= 0.0f ? 0 : p >= 70.0f ? 3 : p >= 40.0f ? 2 : 1;
        // Silicon never uses word 0: a strength of 99 picks 1, 100 picks 2 and 200 picks 3.
        const int32_t silicon = facts.strength >= 200 ? 3 : facts.strength >= 100 ? 2 : 1;
        char first[32], second[32];
        SatsCaseCopy(first, t.words[sulphur], false);
        SatsCaseCopy(second, t.words[silicon], false);
        std::snprintf(out[1].data(), out[1].size(), t.report, first, second);
        // Only states 0, 1 and 3 write the third line; any other leaves the text that out already
        // held.
        if (facts.state == 3)
            std::snprintf(out[2].data(), out[2].size(), "%s", t.defence);
        else if (facts.state == 0 || facts.state == 1)
            std::snprintf(out[2].data(), out[2].size(), "%s", t.clear);
    } else {
        std::snprintf(out[1].data(), out[1].size(), "  ");
        if (facts.lost == 1)
            std::snprintf(out[2].data(), out[2].size(), "%s", t.lost);
    }
}

void Sats_ComposeAttackAlert(int32_t language, const char* name, bool open, int32_t daysLeft, SatsTextLine& out)
{
    struct AlertTexts {
        const char* open;     // the name, the days left
        const char* closed;   // the name
    };
    // Each piece fits the message window's width beside the longest area name. An open
    // area falls on the fifth day of its attack whatever its missions did, and may be
    // fought again until then; stock moved to a closed one opens it.
    static constexpr AlertTexts kAlerts[5] = {
        {"alert: %s[is under attack.[days left to send troops: %d.[it falls then, won or not.[win its mission, and again[while it stands..[ [",
         "alert: %s[is under attack.[closed area: move stock to[it on ALLOC to open it..[ ["},
        {"alerte: %s[est attaqu<e.[jours pour agir: %d.[elle tombe alors, gagn<e ou[non. combattez-y, encore[tant qu'elle tient..[ [",
         "alerte: %s[est attaqu<e.[zone ferm<e: envoyez-y du[stock (ALLOC) pour l'ouvrir..[ ["},
        {"alarm: %s[wird angegriffen.[tage fuer einen einsatz: %d.[dann faellt es, gewonnen[oder nicht. kaempft dort,[auch mehrmals..[ [",
         "alarm: %s[wird angegriffen.[gesperrt: schickt bestand[hin (ALLOC), das oeffnet es..[ ["},
        {"alerta: %s[esta siendo atacada.[dias para enviar tropas: %d.[luego cae, gane o no.[luche alli, otra vez[mientras resista..[ [",
         "alerta: %s[esta siendo atacada.[zona cerrada: mande stock[(ALLOC) para abrirla..[ ["},
        {"allarme: %s[= sotto attacco.[giorni per le truppe: %d.[poi cade, vinta o no.[combatti li, anche di[nuovo finche resiste..[ [",
         "allarme: %s[= sotto attacco.[area chiusa: manda scorte[(ALLOC) per aprirla..[ ["},
    };
    // Unlike the report, an unknown language falls back to English here.
    const AlertTexts& t = kAlerts[language >= 0 && language < 5 ? language : 0];
    char upper[kSatsTextLineBytes];
    SatsCaseCopy(upper, name, true);
    // The open text takes the name and then the days, the closed one just the name, so each needs
    // its own call. Negative days are shown as 0. The message typer spreads the English open alert
    // over seven turns, one for each '['.
    if (open)
        std::snprintf(out.data(), out.size(), t.open, upper, daysLeft < 0 ? 0 : daysLeft);
    else
        std::snprintf(out.data(), out.size(), t.closed, upper);
}

void Sats_ComposeCampaignLine(int32_t language, int32_t threat, int32_t lost, int32_t satelliteDays, SatsTextLine& out)
{
    struct CampaignTexts {
        const char* threat;      // the meter, the missions lost
        const char* wearing;     // the watching satellite's days left
        const char* dead;        // a satellite that wore out
    };
    // The meter, what moves it, the sixth lost mission that ends the campaign whatever
    // the meter, and what keeps a mission possible: a working satellite, which only a
    // launcher fired in a mission replaces.
    static constexpr CampaignTexts kTexts[5] = {
        {"threat: %d, won at 0.[a won mission takes 10 off,[a lost one adds 10.[missions lost: %d. the sixth[loses the campaign whatever[the threat.[",
         "[this satellite wears out[in %d days: research a[launcher, build one, fire a[new one from it in a mission.[ [",
         "[this satellite is worn out:[research a launcher, build[one, fire a new one from it[in a mission.[ ["},
        {"menace: %d, victoire a 0.[mission gagn<e: -10,[perdue: +10.[missions perdues: %d. la[sixieme perd la campagne,[quelle que soit la menace.[ [",
         "ce satellite s'use en %d[jours: d<veloppez un lanceur,[construisez-le et lancez un[satellite en mission..[ [",
         "ce satellite est us<:[d<veloppez un lanceur,[construisez-le et lancez un[satellite en mission..[ ["},
        {"bedrohung: %d, sieg bei 0.[gewonnener einsatz: -10,[verlorener: +10.[verloren: %d. der sechste[verlust beendet den feldzug,[egal wie die bedrohung.[",
         "[dieser satellit haelt noch[%d tage: entwickelt eine[rampe, baut sie, startet im[einsatz einen neuen.[ [",
         "[dieser satellit ist hin:[entwickelt eine rampe, baut[sie, startet im einsatz[einen neuen.[ ["},
        {"amenaza: %d, victoria a 0.[mision ganada: -10,[perdida: +10.[misiones perdidas: %d. la[sexta pierde la campana,[sea cual sea la amenaza.[ [",
         "este satelite dura %d[dias: investigue una[lanzadera, construyala y[lance otro en una mision..[ [",
         "este satelite esta gastado:[investigue una lanzadera,[construyala y lance otro[en una mision..[ ["},
        {"minaccia: %d, vittoria a 0.[missione vinta: -10,[persa: +10.[missioni perse: %d. la sesta[perde la campagna, qualunque[sia la minaccia.[ [",
         "questo satellite dura %d[giorni: studia una rampa,[costruiscila e lancia un[satellite in missione..[ [",
         "questo satellite = finito:[studia una rampa,[costruiscila e lancia un[satellite in missione..[ ["},
    };
    const CampaignTexts& t = kTexts[language >= 0 && language < 5 ? language : 0];
    char threatText[kSatsTextLineBytes], wearText[kSatsTextLineBytes];
    std::snprintf(threatText, sizeof threatText, t.threat, threat, lost);
    // A negative value means the satellite is worn out; 0 still prints the wearing text with 0
    // days.
    if (satelliteDays < 0)
        std::snprintf(wearText, sizeof wearText, "%s", t.dead);
    else
        std::snprintf(wearText, sizeof wearText, t.wearing, satelliteDays);
    // The first text ends with '[', so the satellite's part begins on a new row. With threat 40, 2
    // lost and 12 days it reads "threat: 40, won at 0." up to "in 12 days". What does not fit in
    // out is cut off at the end.
    std::snprintf(out.data(), out.size(), "%s%s", threatText, wearText);
}

void Sats_BlitRect(int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (SatsScreenPortal < 0 || SatsScreenPortal >= kPortalCount || !Portals[static_cast<size_t>(SatsScreenPortal)].active)
        return;
    // Only the part on the picture is shown: a rectangle past its edge (the pointer's
    // at the bottom) would be refused and leave the last one's picture shown at its place.
    const Portal& screen = Portals[static_cast<size_t>(SatsScreenPortal)];
    // Both edges are worked out from the original x and y before these are overwritten: x -10 with
    // width 30 becomes x 0 with width 20.
    const int32_t left = std::max(x, 0), top = std::max(y, 0);
    const int32_t right = std::min(x + width, screen.width), bottom = std::min(y + height, screen.height);
    if (right <= left || bottom <= top)
        return;
    x = left;
    y = top;
    width = right - left;
    height = bottom - top;
    Portal_Select(SatsScreenPortal);
    // Display position and visible part use the same clipped corner, so the picture stays in place
    // when the rectangle is cut.
    Portal_SetDisplay(0, 1, x, y);
    Portal_SetVisible(x, y, width, height);
    Portal_Display(SatsScreenPortal);
}
