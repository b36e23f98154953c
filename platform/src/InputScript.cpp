/*
 * Turns a timed text script into input and plays it back as if a person were at the controls.
 * Parsing runs first: loadInputScript() reads the file, parseInputScript() cuts it into lines, and
 * Parser checks each line and appends one ScriptEntry for it, refusing the whole script at the
 * first bad line. ScriptedInput::pump() then walks those entries in order, sending each one that
 * is due to the event queue, the accelerometer, the thumbs or the keyboard. An await entry stops
 * the walk until the named screen is shown, and the entries behind it are delayed by as long as it
 * held them up.
 */
#include "platform/InputScript.h"

#include "platform/Accelerometer.h"
#include "printableText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>

namespace platform
{

// The error messages below spell these limits out as text (4 MiB, 1024 characters, 0-99, 1 to 100,
// -8 to 8), so changing a value here means changing its message too.
static constexpr std::size_t longestFile = 4u << 20;
static constexpr std::size_t longestLine = 1024;
static constexpr irr::f64 latestTime = 1e6;
static constexpr irr::u32 fingerCount = 100;
static constexpr irr::s32 mostTaps = 100;
static constexpr irr::f64 strongestReading = 8.0;

namespace
{

// What the parser remembers of a finger between touch lines: whether it is down, and where it last
// was, which becomes the previous position of its next event.
struct FingerState
{
    bool down = false;
    irr::f32 x = 0, y = 0;
};

// Cuts words off the front of one line. It holds views into the caller's text and copies nothing,
// so that text must outlive both the parser and the words it gives out.
class LineParser
{
public:
    LineParser(std::string_view line, irr::u32 number) : rest_(line), number_(number) {}

    // Skips blanks, then takes all up to the next blank or the end; the blank after the word stays
    // in rest_, which typedText() relies on. At the end of the line it returns false and leaves
    // out as it was.
    bool word(std::string_view& out)
    {
        std::size_t start = rest_.find_first_not_of(" \t\r");
        if (start == std::string_view::npos)
            return false;
        rest_.remove_prefix(start);
        std::size_t end = rest_.find_first_of(" \t\r");
        out = rest_.substr(0, end);
        // For the last word of a line end is npos, which remove_prefix() must not be given, so the
        // whole rest is dropped instead.
        rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end);
        return true;
    }

    // The whole word must be a number within low to high, both included: "5s" fails because
    // from_chars stops before the "s". The word is used up even on failure, so a caller cannot try
    // it again as something else.
    bool number(irr::f64& out, irr::f64 low, irr::f64 high)
    {
        std::string_view text;
        if (!word(text))
            return false;
        // from_chars ignores the locale, so the decimal sign is a point on every system. It also
        // accepts "inf" and "nan", which isfinite() turns away.
        auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), out);
        return failure == std::errc() && end == text.data() + text.size() && std::isfinite(out) &&
               out >= low && out <= high;
    }

    // The typed text of a `text` line: all after the one separator that
    // follows the command, without the line's carriage return.
    std::string_view typedText() const
    {
        // Only one separator goes, so further blanks are typed: after the command in "1 text  hi"
        // the rest is "  hi", and " hi" is the result.
        std::string_view text = rest_.empty() ? rest_ : rest_.substr(1);
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        return text;
    }

    bool atEnd() const { return rest_.find_first_not_of(" \t\r") == std::string_view::npos; }

    irr::u32 lineNumber() const { return number_; }

private:
    std::string_view rest_;
    irr::u32 number_;
};

// Checks lines against what the earlier ones left held down, so one Parser must see all the lines
// of a script in their order. Accepted entries go straight into script_, which the caller owns.
class Parser
{
public:
    explicit Parser(InputScript& script) : script_(script) {}

    bool line(std::string_view text, irr::u32 number, std::string& error);

private:
    bool touch(LineParser& words, Event& event, std::string& error);
    bool tilt(LineParser& words, Event& event);
    bool key(LineParser& words, ScriptEntry& entry, std::string& error);
    bool pad(LineParser& words, ScriptEntry& entry, std::string& error);
    bool typedText(LineParser& words, ScriptEntry& entry, std::string& error);
    bool choice(LineParser& words, std::string_view first, EventType firstType,
                std::string_view second, EventType secondType, Event& event);

    InputScript& script_;
    std::map<irr::u32, FingerState> fingers_;
    // Indexed by the value of the enum; all keys start up. buttonsDown_ works the same way for the
    // gamepad.
    std::array<bool, static_cast<std::size_t>(Key::Count)> keysDown_{};
    std::array<bool, static_cast<std::size_t>(GamepadButton::Count)> buttonsDown_{};
    // Time of the last accepted entry, below which the next one may not go.
    irr::f64 lastTime_ = 0;
};

} // namespace

// The game's screens are named as C++ identifiers are.
static bool isScreenName(std::string_view name)
{
    // One to 64 characters. A digit may also come first, so "2nd_Set" passes.
    return !name.empty() && name.size() <= 64 &&
           std::all_of(name.begin(), name.end(),
                       [](char c) {
                           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                  (c >= '0' && c <= '9') || c == '_';
                       });
}

static std::string lineError(irr::u32 number, const std::string& message)
{
    return "input script line " + std::to_string(number) + ": " + message;
}

// Matches the exact lower-case word; for another word phase keeps its value.
static bool phaseFromWord(std::string_view word, TouchPhase& phase)
{
    constexpr struct
    {
        std::string_view name;
        TouchPhase phase;
    } phases[] = {{"began", TouchPhase::Began},
                  {"moved", TouchPhase::Moved},
                  {"ended", TouchPhase::Ended},
                  {"cancelled", TouchPhase::Cancelled}};
    for (const auto& entry : phases)
    {
        if (entry.name == word)
        {
            phase = entry.phase;
            return true;
        }
    }
    return false;
}

// Reads the finger, phase and position, then an optional tap count that is 1 when left out. The
// finger's remembered state decides whether the phase may follow, and supplies the event's
// previous position.
bool Parser::touch(LineParser& words, Event& event, std::string& error)
{
    irr::f64 finger = 0, x = 0, y = 0, taps = 1;
    std::string_view phaseWord;
    TouchPhase phase = TouchPhase::Began;
    // number() reads fractions too, so comparing with floor() refuses a finger such as 2.5. The
    // tests run left to right, which is what takes the words in their order.
    if (!words.number(finger, 0, fingerCount - 1) || finger != std::floor(finger) ||
        !words.word(phaseWord) || !phaseFromWord(phaseWord, phase) ||
        !words.number(x, 0, ViewWidth) || !words.number(y, 0, ViewHeight))
    {
        error = "expected touch FINGER(0-99) began|moved|ended|cancelled X(0-320) Y(0-480) [TAPS]";
        return false;
    }
    if (!words.atEnd() && (!words.number(taps, 1, mostTaps) || taps != std::floor(taps)))
    {
        error = "the tap count must be a whole number from 1 to 100";
        return false;
    }
    // A finger not seen before is created here, and starts as up.
    FingerState& state = fingers_[static_cast<irr::u32>(finger)];
    // True for the two impossible cases: "began" while down (true == true), and "moved", "ended"
    // or "cancelled" while up (false == false).
    if ((phase == TouchPhase::Began) == state.down)
    {
        error = state.down ? "finger " + std::to_string(static_cast<int>(finger)) +
                                 " begins again while it is down"
                           : "finger " + std::to_string(static_cast<int>(finger)) + " is not down";
        return false;
    }
    TouchEvent touch;
    touch.phase = phase;
    touch.finger = static_cast<irr::u32>(finger);
    touch.x = static_cast<irr::f32>(x);
    touch.y = static_cast<irr::f32>(y);
    // A touch that begins has no earlier position, so it reports its own. One that began at 10,20
    // and moves to 15,25 reports 10,20 as previous.
    touch.previousX = phase == TouchPhase::Began ? touch.x : state.x;
    touch.previousY = phase == TouchPhase::Began ? touch.y : state.y;
    touch.tapCount = static_cast<irr::s32>(taps);
    // Ended and cancelled both lift the finger, after which only "began" is accepted for it.
    state.down = phase == TouchPhase::Began || phase == TouchPhase::Moved;
    state.x = touch.x;
    state.y = touch.y;
    event = touchEvent(touch);
    return true;
}

// Gives no message of its own on failure; line() supplies it.
bool Parser::tilt(LineParser& words, Event& event)
{
    irr::f64 x = 0, y = 0, z = 0;
    if (!words.number(x, -strongestReading, strongestReading) ||
        !words.number(y, -strongestReading, strongestReading) ||
        !words.number(z, -strongestReading, strongestReading))
        return false;
    event = accelerationEvent(
        {static_cast<irr::f32>(x), static_cast<irr::f32>(y), static_cast<irr::f32>(z)});
    return true;
}

// A key or button goes down only while it is up, and up only while down.
static bool press(bool& held, bool down, const std::string& what, std::string& error)
{
    // Equal values mean the line would change nothing. held is left alone then, and the message
    // depends on which way the change was to go.
    if (held == down)
    {
        error = what + (down ? " goes down again while it is down" : " is not down");
        return false;
    }
    held = down;
    return true;
}

// Handles two forms: "down" or "up" with a key's name, which is tracked in keysDown_, and a lone
// "backspace" or "return", which becomes a typing entry and touches no held state.
bool Parser::key(LineParser& words, ScriptEntry& entry, std::string& error)
{
    std::string_view change, name;
    if (words.word(change) && (change == "backspace" || change == "return"))
    {
        entry.isTyping = true;
        entry.typing = change == "backspace" ? Typing::Backspace : Typing::Return;
        return true;
    }
    if ((change != "down" && change != "up") || !words.word(name))
    {
        error = "expected key down|up NAME or key backspace|return";
        return false;
    }
    Key key = Key::Count;
    if (!keyFromName(name, key))
    {
        error = "unknown key \"" + irr::core::printableText(name, true) + "\"";
        return false;
    }
    const bool down = change == "down";
    // The name in the message comes from keyName(), not from the script's own word.
    if (!press(keysDown_[static_cast<std::size_t>(key)], down, "key " + std::string(keyName(key)),
               error))
        return false;
    entry.isKey = true;
    entry.key = key;
    entry.keyDown = down;
    return true;
}

// "left" and "right" set a stick to a position and may be repeated freely; "down" and "up" act on
// a named button and must alternate for that button, as keys do.
bool Parser::pad(LineParser& words, ScriptEntry& entry, std::string& error)
{
    std::string_view change, name;
    if (words.word(change) && (change == "left" || change == "right"))
    {
        irr::f64 x = 0, y = 0;
        if (!words.number(x, -1, 1) || !words.number(y, -1, 1))
        {
            error = "expected pad left|right X Y, each -1 to 1";
            return false;
        }
        entry.isStick = true;
        entry.rightStick = change == "right";
        entry.stick = {static_cast<irr::f32>(x), static_cast<irr::f32>(y)};
        return true;
    }
    if ((change != "down" && change != "up") || !words.word(name))
    {
        error = "expected pad down|up A|B|Start or pad left|right X Y";
        return false;
    }
    GamepadButton button = GamepadButton::Count;
    if (!gamepadButtonFromName(name, button))
    {
        error = "unknown pad button \"" + irr::core::printableText(name, true) + "\"";
        return false;
    }
    const bool down = change == "down";
    if (!press(buttonsDown_[static_cast<std::size_t>(button)], down,
               "pad " + std::string(gamepadButtonName(button)), error))
        return false;
    entry.isButton = true;
    entry.button = button;
    // Keys and buttons share keyDown; isKey or isButton tells which of them it belongs to.
    entry.keyDown = down;
    return true;
}

// Takes the rest of the line as it stands, blanks and "#" included, once it is known to be
// typable.
bool Parser::typedText(LineParser& words, ScriptEntry& entry, std::string& error)
{
    std::string_view text = words.typedText();
    if (text.empty())
    {
        error = "expected text and the text to type";
        return false;
    }
    if (!isTypableText(text))
    {
        error = "the text to type must be UTF-8 without control characters";
        return false;
    }
    entry.isTyping = true;
    entry.typing = Typing::Text;
    entry.text = text;
    return true;
}

// Reads one word and makes the event type paired with it. Another word, or none, gives false and
// leaves event alone, and line() fills in the message.
bool Parser::choice(LineParser& words, std::string_view first, EventType firstType,
                    std::string_view second, EventType secondType, Event& event)
{
    std::string_view word;
    if (!words.word(word) || (word != first && word != second))
        return false;
    event = plainEvent(word == first ? firstType : secondType);
    return true;
}

// Parses one line and appends its entry, or returns false with a numbered message in error. Blank
// and comment lines succeed without adding an entry.
bool Parser::line(std::string_view text, irr::u32 number, std::string& error)
{
    if (text.size() > longestLine)
    {
        error = lineError(number, "longer than 1024 characters");
        return false;
    }
    // A `text` line runs to its end, "#" and all; only other lines have
    // comments.
    LineParser whole(text, number);
    std::string_view command;
    irr::f64 time = 0;
    // The line is read once with "#" still in it, just to see whether its command is "text". In "5
    // text #1" the "#1" is typed, while in "5 quit #1" it is cut off as a comment and the line is
    // read afresh.
    const bool typing =
        whole.number(time, 0, latestTime) && whole.word(command) && command == "text";
    if (!typing)
        text = text.substr(0, text.find('#'));
    // For a text line the copy of whole already stands behind the time and the command, so neither
    // is read again below.
    LineParser words = typing ? whole : LineParser(text, number);
    // A text line with nothing to type must not pass for a blank one: it goes on to typedText(),
    // which reports it.
    if (words.atEnd() && !typing)
        return true;
    ScriptEntry entry;
    entry.line = number;
    entry.time = time;
    if (!typing && (!words.number(entry.time, 0, latestTime) || !words.word(command)))
    {
        error = lineError(number, "expected a time in seconds (0 to 1000000) and a command");
        return false;
    }
    // Equal times are allowed; such entries keep the order of their lines.
    if (entry.time < lastTime_)
    {
        error = lineError(number, "time goes backwards");
        return false;
    }
    // The helpers that set no message are followed by "|| ((detail = ...), false)": the comma sets
    // detail only after a failure and keeps the result false.
    bool good = false;
    std::string detail;
    if (command == "touch")
        good = touch(words, entry.event, detail);
    else if (command == "key")
        good = key(words, entry, detail);
    else if (command == "pad")
        good = pad(words, entry, detail);
    else if (command == "text")
        good = typedText(words, entry, detail);
    else if (command == "tilt")
        good = tilt(words, entry.event) || ((detail = "expected tilt X Y Z, each -8 to 8"), false);
    else if (command == "focus")
        good = choice(words, "lost", EventType::ResignActive, "gained", EventType::BecomeActive,
                      entry.event) ||
               ((detail = "expected focus lost|gained"), false);
    else if (command == "interruption")
        good = choice(words, "begin", EventType::InterruptionBegan, "end",
                      EventType::InterruptionEnded, entry.event) ||
               ((detail = "expected interruption begin|end"), false);
    else if (command == "await")
    {
        std::string_view screen;
        good = words.word(screen) && isScreenName(screen);
        if (good)
        {
            entry.isAwait = true;
            entry.text = screen;
        }
        else
            detail = "expected await SCREEN, a screen's name (letters, digits and _)";
    }
    else if (command == "quit")
    {
        entry.event = plainEvent(EventType::Quit);
        good = true;
    }
    else
        detail = "unknown command \"" + irr::core::printableText(command, true) + "\"";
    // typedText() does not use up what it returns, so a text line would look unfinished here and
    // is left out of the test.
    if (good && command != "text" && !words.atEnd())
    {
        good = false;
        detail = "unexpected words at the end of the line";
    }
    if (!good)
    {
        error = lineError(number, detail);
        return false;
    }
    // Reached only by accepted lines, so blank lines and comments have no say in the order of
    // times.
    lastTime_ = entry.time;
    entry.event.time = entry.time;
    script_.entries.push_back(entry);
    return true;
}

// Parses into a local script and moves it out at the end, so after a failure the caller's script
// is unchanged. Empty text gives an empty script and succeeds.
bool parseInputScript(std::string_view text, InputScript& script, std::string& error)
{
    InputScript parsed;
    if (text.size() > longestFile)
    {
        error = "input script: larger than 4 MiB";
        return false;
    }
    Parser parser(parsed);
    irr::u32 number = 0;
    while (!text.empty())
    {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The newline goes with its line, so a final newline makes no extra empty line; blank
        // lines still count towards the line number.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!parser.line(line, ++number, error))
            return false;
    }
    script = std::move(parsed);
    return true;
}

// Reads the file in pieces, then hands the text to parseInputScript(). The script is replaced only
// on success, and each failure message carries the path.
bool loadInputScript(const std::string& path, InputScript& script, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        error = "input script \"" + irr::core::printableText(path, true) + "\": cannot be opened";
        return false;
    }
    std::string text;
    char buffer[65536];
    // The last, partly filled read reports failure at the end of the file, so gcount() decides
    // whether it still brought bytes. Checking the size after each piece stops an endless source
    // soon after 4 MiB.
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0)
    {
        text.append(buffer, static_cast<std::size_t>(file.gcount()));
        if (text.size() > longestFile)
        {
            error =
                "input script \"" + irr::core::printableText(path, true) + "\": larger than 4 MiB";
            return false;
        }
    }
    // The loop ends on a read error as well as at the end of the file; only bad() tells them
    // apart.
    if (file.bad())
    {
        error = "input script \"" + irr::core::printableText(path, true) + "\": cannot be read";
        return false;
    }
    if (!parseInputScript(text, script, error))
    {
        std::string message = "\"";
        message += irr::core::printableText(path, true);
        message += "\": " + error;
        error = std::move(message);
        return false;
    }
    return true;
}

// As a desktop's keyboard with a US layout: a key going down also types the
// character it makes with the Shift and Caps Lock of the moment.
void ScriptedInput::layoutType(Key key, bool down, EventQueue& queue, irr::f64 now,
                               DesktopThumbs& thumbs, Keyboard& keyboard)
{
    // Shift counts only while held, so it follows both directions. Caps Lock flips on each press
    // and ignores the release.
    if (key == Key::Shift)
        shift_ = down;
    else if (key == Key::CapsLock && down)
        capsLock_ = !capsLock_;
    char32_t character = 0;
    // Releases type nothing, nor do keys for which the layout has no character.
    if (!down || !usLayoutCharacter(key, shift_, capsLock_, character))
        return;
    // Every character of the layout is ASCII.
    const char text[2] = {static_cast<char>(character), 0};
    typeText(text, keyboard, thumbs, queue, now);
}

// Plays the entries that are due at now, in order, and keeps its place in next_ for the following
// call. An await whose screen is not shown ends the call, and is tried again next time.
void ScriptedInput::pump(irr::f64 now, EventQueue& queue, Accelerometer& accelerometer,
                         DesktopThumbs& thumbs, Keyboard& keyboard)
{
    // late_ is the delay that awaits have added. If an await at 5 s is met only at 7 s, late_
    // becomes 2 and an entry at 6 s runs at 8 s. It is set anew from the entry's own time, so
    // earlier delays are not counted twice.
    while (next_ < script_.entries.size() && script_.entries[next_].time + late_ <= now)
    {
        const ScriptEntry& entry = script_.entries[next_];
        if (entry.isAwait)
        {
            if (shown_ != entry.text)
            {
                // Marks that this await really held the script up, which is what allows late_ to
                // change once the screen appears.
                holding_ = true;
                return;
            }
            // A screen shown when its await is due shifts nothing.
            if (holding_)
                late_ = now - entry.time;
            holding_ = false;
            ++next_;
            continue;
        }
        ++next_;
        Event event = entry.event;
        // The event carries the time it is played, not the time written in the script, which may
        // be earlier.
        event.time = now;
        if (entry.isTyping && entry.typing == Typing::Text)
            typeText(entry.text, keyboard, thumbs, queue, now);
        else if (entry.isTyping)
            keyboard.press(entry.typing);
        else if (entry.isKey)
        {
            // The thumbs see the key before the character it types is worked out, and they are
            // told of releases as well.
            thumbs.key(entry.key, entry.keyDown, queue, now);
            layoutType(entry.key, entry.keyDown, queue, now, thumbs, keyboard);
        }
        else if (entry.isButton)
            thumbs.button(entry.button, entry.keyDown, queue, now);
        else if (entry.isStick && entry.rightStick)
            thumbs.rightStick(entry.stick.x, entry.stick.y, queue, now);
        else if (entry.isStick)
            thumbs.leftStick(entry.stick.x, entry.stick.y, queue, now);
        else if (event.type == EventType::Acceleration)
            accelerometer.setReading(event.acceleration);
        else
        {
            // The game forgets its fingers when it resigns active, so the
            // thumbs forget theirs.
            if (event.type == EventType::ResignActive)
                thumbs.forget();
            queue.push(event);
        }
    }
}

} // namespace platform
