/*
 * Compiles the readable effect text into an Effect, line by line. CompileEffect feeds lines to
 * Compiler, whose Line() splits them into a keyword, plain words and options, and Statement()
 * picks the method for the keyword. That method takes its options out of a shared map, and Done()
 * rejects whatever is left or out of range. A pass joins the latest technique and a state the
 * latest pass, so the order of statements matters. The first failure ends the compile.
 */
#include "tools/effect/KfxWriter.h"
#include "tools/support/NumberText.h"
#include "tools/support/SourceLine.h"

#include "hxcore/Hash.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

// The readable effect text, one statement a line ('#' starts a comment):
//   parameter <name> [<semantic>] [count=N]
//   sampler <texture name> <sampler name> [default=file] [address=N] [min=N] [mag=N] [slot=N] [material=N] [target=1]
//   technique <name> [type=post] [tag=N]
//   pass [mode=N] [lighting=N] [clear=N] [colour=N] [depth=F] [mask=N] [target=name] [width=N] [height=N]
//        [format=N] [depthformat=N] [targettag=N] [vertex=file.glsl] [pixel=file.glsl] [bind=texture:index]
//   state <render-state name> <value>
namespace KfxWriter {
namespace {

// State() stores a name's position here as the state's kind, so reordering or inserting names
// changes the output: DepthFunc is 2, CullMode is 11.
constexpr std::array<const char*, 23> kStateNames = {
    "WriteMask",   "DepthTest",     "DepthFunc",   "AlphaTest",  "AlphaFunc",    "AlphaRef",
    "AlphaBlend",  "SrcBlend",      "DestBlend",   "BlendOp",    "BlendOpAlpha", "CullMode",
    "CullEnable",  "StencilEnable", "StencilFunc", "StencilRef", "StencilMask",  "StencilWriteMask",
    "StencilFail", "StencilZFail",  "StencilPass", "ShadeMode",  "Lighting"};

// Holds references to the caller's effect and error text, so both must outlive it. Words and
// options belong to the current line; what carries over between lines is the effect built so far.
class Compiler {
public:
    Compiler(const std::string& baseDir, Effect& out, std::string& error) : mBase(baseDir), mOut(out), mError(error) {}

    bool Line(const std::string& line, int number)
    {
        hxTools::SourceLine parsed;
        if (!hxTools::SplitSourceLine(line, parsed))
            return true;
        mPlain = std::move(parsed.plain);
        mOptions = std::move(parsed.options);
        const bool ok = Statement(parsed.keyword);
        // The line number is added in this one place, so the statement methods give just the
        // reason.
        if (!ok)
            mError = "line " + std::to_string(number) + ": " + mError;
        return ok;
    }

private:
    // Matches the keyword together with its number of plain words, so "pass main" gets the same
    // error as an unknown keyword.
    bool Statement(const std::string& keyword)
    {
        if (keyword == "parameter" && (mPlain.size() == 1 || mPlain.size() == 2))
            return Parameter();
        if (keyword == "sampler" && mPlain.size() == 2)
            return Sampler();
        if (keyword == "technique" && mPlain.size() == 1)
            return Technique();
        if (keyword == "pass" && mPlain.empty())
            return Pass();
        if (keyword == "state" && mPlain.size() == 2)
            return State();
        return Fail("cannot read '" + keyword + "' statement");
    }

    bool Parameter()
    {
        // The qualified name is needed because the member function Parameter hides the type inside
        // this class.
        KfxWriter::Parameter p;
        p.name = mPlain[0];
        p.semantic = mPlain.size() > 1 ? mPlain[1] : "";
        p.count = Byte("count", 1);
        // Added before Done() has checked the options, so after a failure the effect can hold a
        // rejected entry and should not be used.
        mOut.parameters.push_back(p);
        return Done();
    }

    bool Sampler()
    {
        KfxWriter::Sampler s;
        s.textureName = mPlain[0];
        s.samplerName = mPlain[1];
        s.defaultTexture = Text("default");
        s.address = Byte("address", 0);
        s.minFilter = Byte("min", 1);
        s.magFilter = Byte("mag", 1);
        s.slot = Byte("slot", 0);
        s.materialSlot = Byte("material", 0);
        s.renderTarget = Byte("target", 0);
        mOut.samplers.push_back(s);
        return Done();
    }

    bool Technique()
    {
        KfxWriter::Technique t;
        t.name = mPlain[0];
        t.type = Text("type") == "post" ? 1 : 0;
        t.tag = Byte("tag", 0);
        mOut.techniques.push_back(t);
        return Done();
    }

    bool Pass()
    {
        if (mOut.techniques.empty())
            return Fail("pass before any technique");
        KfxWriter::Pass p;
        p.mode = Byte("mode", 1);
        p.lightingMode = Byte("lighting", 0);
        p.clearFlags = Byte("clear", 0);
        p.clearColour = Word("colour", 0);
        p.clearDepth = Number("depth", 1.0f);
        p.passMask = Word("mask", 0xFFFFFFFFu);
        p.targetName = Text("target");
        p.targetWidth = Number<std::int32_t>("width", 0, 10);
        p.targetHeight = Number<std::int32_t>("height", 0, 10);
        p.targetFormat = Byte("format", 0);
        p.targetDepthFormat = Byte("depthformat", 0);
        p.targetTag = Byte("targettag", 0);
        // ReadSource has already set the reason. Its failure is reported ahead of any bad number
        // noted above, because Done() is not reached.
        if (!ReadSource(Text("vertex"), p.vertexCode) || !ReadSource(Text("pixel"), p.pixelCode))
            return false;
        const std::string bind = Text("bind");
        if (!bind.empty()) {
            const auto colon = bind.find(':');
            if (colon == std::string::npos)
                return Fail("bind takes texture:index");
            const std::string index = bind.substr(colon + 1);
            std::uint32_t slot = 0;
            if (!hxTools::TryParseNumber(index, slot))
                return Fail("bind index " + index + " is not " + hxTools::NumberRangeText<std::uint32_t>());
            // The texture is stored as a hash of the text before the first colon: "diffuse:2"
            // stores the hash of "diffuse" with slot 2.
            p.bindings.emplace_back(CRC32String(bind.substr(0, colon).c_str(), 1), slot);
        }
        mOut.techniques.back().passes.push_back(p);
        return Done();
    }

    bool State()
    {
        // The techniques are tested first because back() on an empty vector is undefined. A new
        // technique starts without passes, so a state directly after it fails here.
        if (mOut.techniques.empty() || mOut.techniques.back().passes.empty())
            return Fail("state before any pass");
        for (std::uint32_t kind = 0; kind < kStateNames.size(); ++kind)
            if (mPlain[0] == kStateNames[kind]) {
                std::uint32_t value = 0;
                if (!hxTools::TryParseNumber(mPlain[1], value, 0))
                    return Fail("state " + mPlain[0] + " " + mPlain[1] + " is not " +
                                hxTools::NumberRangeText<std::uint32_t>());
                // Repeated states are appended in source order, not merged.
                mOut.techniques.back().passes.back().states.emplace_back(kind, value);
                return Done();
            }
        return Fail("unknown render state " + mPlain[0]);
    }

    bool ReadSource(const std::string& name, std::string& out)
    {
        // No name means the pass has no source for this stage; the code stays empty and that is no
        // error.
        if (name.empty())
            return true;
        // A folder opens as an empty stream, and a read error would end the copy early without a word: take
        // regular files only, and read exactly their size.
        const std::filesystem::path path = mBase + "/" + name;
        // With an error code the file queries report failure without throwing, so a missing file
        // ends in the message below.
        std::error_code error;
        std::ifstream file;
        std::string code;
        if (std::filesystem::is_regular_file(path, error)) {
            const std::uintmax_t size = std::filesystem::file_size(path, error);
            if (!error) {
                code.resize(size);
                file.open(path, std::ios::binary);
            }
        }
        // An empty file passes, since reading zero bytes succeeds; a file that has become shorter
        // than its measured size fails.
        if (!file.is_open() || !file.read(code.data(), static_cast<std::streamsize>(code.size())))
            return Fail("cannot read " + name);
        out = std::move(code);
        return true;
    }

    // Taking an option removes it from the map. That is how Done() recognises unknown ones, and
    // why a second call with the same key would return the fallback.
    std::string Text(const std::string& key, const std::string& fallback = "")
    {
        const auto it = mOptions.find(key);
        if (it == mOptions.end())
            return fallback;
        std::string value = it->second;
        mOptions.erase(it);
        return value;
    }

    // The option's number, whole text in its field's range, or fallback when it is absent; Done() reports a
    // bad one.
    template <class T>
    T Number(const std::string& key, T fallback, int base = 0)
    {
        const std::string value = Text(key);
        T number = fallback;
        // Keeps the first bad option and lets the statement carry on; Done() then fails it, so the
        // number returned here is not relied on. An empty value counts as absent.
        if (!value.empty() && !hxTools::TryParseNumber(value, number, base) && mBadOption.empty())
            mBadOption = key + "=" + value + " is not " + hxTools::NumberRangeText<T>();
        return number;
    }

    std::uint32_t Word(const std::string& key, std::uint32_t fallback) { return Number(key, fallback); }
    // The fallback's type selects T, so count=300 is checked against the range of a byte rather
    // than cut down to 44.
    std::uint8_t Byte(const std::string& key, std::uint8_t fallback) { return Number(key, fallback); }

    // Every option must have been taken and in range.
    bool Done()
    {
        if (!mBadOption.empty())
            return Fail(mBadOption);
        // The map is sorted, so of several unknown options the alphabetically first is named.
        if (!mOptions.empty())
            return Fail("unknown option " + mOptions.begin()->first);
        return true;
    }

    // Returns false so that a caller can set the reason and leave in one statement.
    bool Fail(const std::string& reason)
    {
        mError = reason;
        return false;
    }

    std::string mBase;
    Effect& mOut;
    std::string& mError;
    std::map<std::string, std::string> mOptions;
    std::vector<std::string> mPlain;
    // Not reset between lines; that works because a statement with a bad option fails and the
    // compile stops there.
    std::string mBadOption;
};

} // namespace

bool CompileEffect(std::string_view text, const std::string& baseDir, Effect& out, std::string& error)
{
    // Clears earlier contents at once, so the old effect is lost even when the text fails to
    // compile.
    out = Effect();
    Compiler compiler(baseDir, out, error);
    std::istringstream lines{std::string(text)};
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
        try {
            // Blank and comment lines are counted too, so reported numbers match the source. The
            // count goes up before the line is handled, so the handler below names the right line.
            if (!compiler.Line(line, ++number))
                return false;
        } catch (const std::exception&) {
            error = "line " + std::to_string(number) + ": bad number";
            return false;
        }
    return true;
}

} // namespace KfxWriter
