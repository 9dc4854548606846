/*
 * Builds the full text a stage compiles and reads the uniforms out of its GLSL by scanning words,
 * without parsing the language as a whole. The scan blanks comments, finds each `uniform` keyword,
 * cuts the declaration off at its end and splits it into tokens, which give the names, types,
 * array sizes and sampler units. The source check and the uniform listing share that scan, so a
 * source that passes the check is listed in full. Passing it also gives the wrapped text the main
 * and the paired brackets it relies on. No state outlives a call.
 */
#include "platform/gpu/CheckedDevice.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdint>
#include <utility>

namespace hxGpu {

namespace {

// Goes first in the assembled text because GLSL allows nothing but comments and white space ahead
// of #version.
const char* const kCommon = R"(#version 450 core
#define HX_POSITION 0
#define HX_NORMAL 1
#define HX_BINORMAL 2
#define HX_TANGENT 3
#define HX_TEXCOORD0 4
#define HX_TEXCOORD1 5
#define HX_TEXCOORD2 6
#define HX_TEXCOORD3 7
#define HX_BLENDWEIGHT 8
#define HX_BLENDINDICES 9
#define HX_COLOUR0 10
#define HX_COLOUR1 11
)";

// Redeclaring gl_PerVertex limits the built-in outputs to the two listed. The #line restarts
// numbering, so compiler messages count from the first line of the program's own source, not from
// the preamble.
const char* const kVertex = R"(out gl_PerVertex { vec4 gl_Position; float gl_PointSize; };
#line 1 1
)";

// The alpha test lives here because core GL has none: every fragment program is wrapped so that
// its main runs first and the test then reads what it wrote.
const char* const kFragment = R"(layout(location = 0) out vec4 hxFragColour;
uniform int hxAlphaFunc;
uniform float hxAlphaRef;
bool hxAlphaPass(float a)
{
    float v = floor(clamp(a, 0.0, 1.0) * 255.0 + 0.5);
    switch (hxAlphaFunc) {
    case 0: return false;
    case 1: return v < hxAlphaRef;
    case 2: return v == hxAlphaRef;
    case 3: return v <= hxAlphaRef;
    case 4: return v > hxAlphaRef;
    case 5: return v >= hxAlphaRef;
    case 6: return v != hxAlphaRef;
    default: return true;
    }
}
#define main hxProgramMain
#line 1 1
)";

// A type missing here is passed over by ReadDeclaration without an error, so its uniforms are not
// listed.
const std::pair<const char*, UniformType> kTypes[] = {
    {"float", UniformType::Float},
    {"vec2", UniformType::Vec2},
    {"vec3", UniformType::Vec3},
    {"vec4", UniformType::Vec4},
    {"int", UniformType::Int},
    {"ivec2", UniformType::IVec2},
    {"ivec3", UniformType::IVec3},
    {"ivec4", UniformType::IVec4},
    {"bool", UniformType::Bool},
    {"bvec2", UniformType::BVec2},
    {"bvec3", UniformType::BVec3},
    {"bvec4", UniformType::BVec4},
    {"mat2", UniformType::Mat2},
    {"mat3", UniformType::Mat3},
    {"mat4", UniformType::Mat4},
    {"sampler2D", UniformType::Sampler2D},
    {"samplerCube", UniformType::SamplerCube},
};

// Source with comments blanked out, so declarations inside them are not read.
std::string StripComments(const std::string& source)
{
    // Characters are overwritten, never removed, and newlines stay: offsets and line breaks match
    // the source, and words on either side of a comment do not join.
    std::string out = source;
    for (std::size_t i = 0; i + 1 < out.size(); ++i) {
        if (out[i] == '/' && out[i + 1] == '/') {
            while (i < out.size() && out[i] != '\n') {
                out[i++] = ' ';
            }
        } else if (out[i] == '/' && out[i + 1] == '*') {
            std::size_t end = out.find("*/", i + 2);
            end = end == std::string::npos ? out.size() : end + 2;
            for (; i < end; ++i) {
                if (out[i] != '\n') {
                    out[i] = ' ';
                }
            }
            // The loop left i just past the comment; stepping back lets the outer ++i land there,
            // so a comment that follows directly is seen.
            --i;
        }
    }
    return out;
}

// The cast matters: isalnum is undefined for negative values, which bytes above 127 are where char
// is signed.
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Splits a declaration into words and the punctuation GLSL declarations use.
std::vector<std::string> Tokens(const std::string& text)
{
    // `vec4 a[2]` becomes vec4, a, [, 2, ]. No token is ever empty, so callers may read a token's
    // first character unchecked.
    std::vector<std::string> tokens;
    for (std::size_t i = 0; i < text.size();) {
        if (std::isspace(static_cast<unsigned char>(text[i]))) {
            ++i;
        } else if (IsWordChar(text[i])) {
            std::size_t j = i;
            while (j < text.size() && IsWordChar(text[j])) {
                ++j;
            }
            tokens.push_back(text.substr(i, j - i));
            i = j;
        } else {
            tokens.emplace_back(1, text[i++]);
        }
    }
    return tokens;
}

bool IsQualifier(const std::string& word)
{
    static const char* const kQualifiers[] = {"lowp", "mediump", "highp", "const", "flat", "smooth"};
    for (const char* q : kQualifiers) {
        if (word == q) {
            return true;
        }
    }
    return false;
}

// Reads "[layout(...)] uniform [qualifiers] TYPE name[N], name2 ..." from the tokens after "uniform".
// False when a declaration of a type the engine sets cannot be read whole, or (with the reason)
// when a sampler array is larger than the stage's units.
bool ReadDeclaration(Stage stage, const std::vector<std::string>& tokens, std::vector<Uniform>& out, int& nextUnit,
                     std::string* reason)
{
    std::size_t i = 0;
    while (i < tokens.size() && IsQualifier(tokens[i])) {
        ++i;
    }
    if (i >= tokens.size()) {
        return false;
    }
    const std::string& typeName = tokens[i++];
    const UniformType* type = nullptr;
    for (const auto& [name, value] : kTypes) {
        if (typeName == name) {
            type = &value;
        }
    }
    if (type == nullptr) {
        return true; // blocks and types the engine does not set
    }
    if (i >= tokens.size()) {
        return false;
    }
    // One pass per declared name; all of them share the type read above.
    while (i < tokens.size()) {
        Uniform u;
        u.name = tokens[i++];
        u.type = *type;
        if (i < tokens.size() && tokens[i] == "[") {
            // The size must be a plain decimal number: `a[N]` with a macro or constant, and `a[]`,
            // are refused, since nothing here evaluates names.
            if (i + 2 >= tokens.size() || tokens[i + 2] != "]" ||
                tokens[i + 1].find_first_not_of("0123456789") != std::string::npos) {
                return false;
            }
            const std::string& digits = tokens[i + 1];
            const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), u.arraySize);
            if (error != std::errc() || end != digits.data() + digits.size()) {
                return false; // past an int
            }
            i += 3;
        }
        if (u.arraySize < 1 || !IsWordChar(u.name[0]) || std::isdigit(static_cast<unsigned char>(u.name[0]))) {
            return false;
        }
        if (IsSampler(u.type)) {
            if (u.arraySize > SamplerUnitCount(stage)) {
                *reason = "sampler " + u.name + " needs a unit past the last";
                return false;
            }
            // An array takes a run of units: with nextUnit at 2, a sampler array of 3 holds units
            // 2 to 4 and the next sampler starts at 5.
            u.samplerUnit = nextUnit;
            // Held at INT_MAX so that no run of declarations wraps round to a unit that looks free.
            nextUnit = static_cast<int>(std::min<std::int64_t>(std::int64_t{nextUnit} + u.arraySize, INT_MAX));
        }
        out.push_back(u);
        // Skip an initialiser up to the next top-level comma.
        int depth = 0;
        // In `vec2 a = vec2(1, 2), b` the comma inside the parentheses is met at depth 1 and
        // skipped; the one before b ends the initialiser.
        while (i < tokens.size() && !(depth == 0 && tokens[i] == ",")) {
            depth += tokens[i] == "(" ? 1 : tokens[i] == ")" ? -1 : 0;
            ++i;
        }
        ++i;
    }
    return true;
}

// Every uniform declaration in order; false with the reason when one cannot be read.
bool ReadUniforms(Stage stage, const std::string& source, std::vector<Uniform>& out, std::string* reason)
{
    // Declarations are appended to out as they are read, so after a failure it still holds those
    // before the bad one.
    const std::string text = StripComments(source);
    int nextUnit = FirstSamplerUnit(stage);
    std::size_t pos = 0;
    while ((pos = text.find("uniform", pos)) != std::string::npos) {
        const bool wordStart = pos == 0 || !IsWordChar(text[pos - 1]);
        const std::size_t after = pos + 7;
        pos = after;
        // Skips longer identifiers that merely contain the word, such as `uniformScale`. pos has
        // already moved on, so the search still advances.
        if (!wordStart || (after < text.size() && IsWordChar(text[after]))) {
            continue;
        }
        // Stopping at `{` as well leaves a uniform block with just its name, which matches no
        // known type, so the block is passed over.
        const std::size_t end = text.find_first_of(";{", after);
        if (end == std::string::npos) {
            *reason = "a uniform declaration has no end";
            return false;
        }
        std::string why;
        if (!ReadDeclaration(stage, Tokens(text.substr(after, end - after)), out, nextUnit, &why)) {
            *reason =
                why.empty() ? "uniform declaration \"" + text.substr(after, end - after) + "\" cannot be read" : why;
            return false;
        }
        pos = end;
    }
    return true;
}

bool Balanced(const std::string& text)
{
    // A stack of the brackets still open: `([)]` fails at the `)`, because the innermost open one
    // is `[`, though the counts agree.
    std::string open;
    for (char c : text) {
        if (c == '(' || c == '[' || c == '{') {
            open.push_back(c);
        } else if (c == ')' || c == ']' || c == '}') {
            const char expected = c == ')' ? '(' : c == ']' ? '[' : '{';
            if (open.empty() || open.back() != expected) {
                return false;
            }
            open.pop_back();
        }
    }
    return open.empty();
}

// True when the text defines "void main(".
bool DefinesMain(const std::string& text)
{
    // Matching tokens makes spacing and line breaks between the words irrelevant.
    const std::vector<std::string> tokens = Tokens(text);
    for (std::size_t i = 0; i + 2 < tokens.size(); ++i) {
        if (tokens[i] == "void" && tokens[i + 1] == "main" && tokens[i + 2] == "(") {
            return true;
        }
    }
    return false;
}

} // namespace

std::string ProgramSource(Stage stage, const std::string& source)
{
    if (stage == Stage::Vertex) {
        return std::string(kCommon) + kVertex + source;
    }
    // The leading newline ends a final `//` comment that has no newline of its own. #undef must
    // precede the real main, or that would be renamed too. The test works in whole steps of 255:
    // alpha 0.5 becomes 128, so against a reference of 128 function 4 (greater) discards and 5
    // (greater or equal) keeps.
    return std::string(kCommon) + kFragment + source +
           "\n#undef main\nvoid main()\n{\n    hxProgramMain();\n    if (!hxAlphaPass(hxFragColour.a)) {\n"
           "        discard;\n    }\n}\n";
}

std::vector<Uniform> ParseUniforms(Stage stage, const std::string& source)
{
    // The reason is dropped: an unreadable declaration ends the list early without telling the
    // caller.
    std::vector<Uniform> out;
    std::string reason;
    ReadUniforms(stage, source, out, &reason);
    return out;
}

bool CheckProgramSource(Stage stage, const std::string& source, std::string* log)
{
    // Writes *log on refusal only, so log must point to a string and keeps its old text on
    // success.
    const auto refuse = [&](const std::string& reason) {
        *log = std::string(stage == Stage::Vertex ? "vertex" : "fragment") + " program: " + reason;
        return false;
    };
    if (source.find('\0') != std::string::npos) {
        return refuse("the source holds a NUL byte");
    }
    const std::string text = StripComments(source);
    // Looks at the stripped text, so a #version inside a comment is accepted.
    if (text.find("#version") != std::string::npos) {
        return refuse("the source declares its own #version");
    }
    if (!DefinesMain(text)) {
        return refuse("the source defines no void main()");
    }
    if (!Balanced(text)) {
        return refuse("the source's brackets do not pair up");
    }
    std::vector<Uniform> uniforms;
    std::string reason;
    if (!ReadUniforms(stage, source, uniforms, &reason)) {
        return refuse(reason);
    }
    // ReadDeclaration bounds each array alone; this bounds their sum. With 16 units from 0, arrays
    // of 10 and 8 each fit, but the second starts at 10 and ends at 18, past 16. The sum is 64-bit
    // because samplerUnit may be INT_MAX.
    const std::int64_t end = FirstSamplerUnit(stage) + SamplerUnitCount(stage);
    for (const Uniform& u : uniforms) {
        if (u.samplerUnit >= 0 && std::int64_t{u.samplerUnit} + u.arraySize > end) {
            return refuse("sampler " + u.name + " needs a unit past the last");
        }
    }
    return true;
}

} // namespace hxGpu
