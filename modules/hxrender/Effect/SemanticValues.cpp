/*
 * Computes the value behind each automatic shader parameter and sets it on the program's constant.
 * Semantics below kMatrixCount go through SendMatrix, which looks up a recipe in a table and
 * builds the product from the device's transforms, sharing the view-projection part between draws
 * through the caller's cache. The others go through SendOther, which switches on the semantic
 * number and reads the display configuration, bones, lights or render states. The numbers in the
 * switches and the order of the table are tied to the semantic indices, so they have to change
 * together.
 */
#include "hxcore/maths/Colour.h"
#include "hxdisplay/DisplayDevice/DisplayDevice.h"
#include "hxrender/Effect/EffectSemantics.h"
#include "hxrender/Fragment/Fragment.h"

#include <limits>

namespace EffectSemantics {
namespace {

// Passes the columns of m where the constructor takes its four vectors, which swaps rows and
// columns.
Matrix44 Transpose(const Matrix44& m)
{
    return Matrix44(m.GetColumn(0), m.GetColumn(1), m.GetColumn(2), m.GetColumn(3));
}

// Wraps the device's output parameter as a return value so that transforms can be nested in Then.
// The index may also name a bone, as the palette in SendOther does.
Matrix44 Transform(DisplayDevice* device, std::int32_t index)
{
    Matrix44 m;
    device->GetTransform(m, index);
    return m;
}

// a then b, as row vectors: a point goes through a first. (Matrix44's A * B applies B first.)
Matrix44 Then(const Matrix44& a, const Matrix44& b) { return b * a; }

// What each matrix semantic sends: a product of the world (w), view (v) and projection (p)
// transforms, then whether it is inverted and transposed.
enum Base : std::uint8_t { kW, kV, kP, kWV, kWVP, kVP };
// One recipe: the base product is built first, then inverted and transposed as the flags say.
struct MatrixForm {
    Base base;
    bool inverse;
    bool transpose;
};
// Indexed directly by semantic number, so moving a row changes what existing bindings send.
// Semantic 7 is the plain world-view-projection product, 18 its transpose and 19 its inverse
// transpose.
constexpr MatrixForm kMatrixForms[kMatrixCount] = {
    {kW, false, false},  {kV, false, false},  {kP, false, false},   {kW, false, true},   {kV, false, true},
    {kP, false, true},   {kWV, false, false}, {kWVP, false, false}, {kW, true, false},   {kV, true, false},
    {kP, true, false},   {kW, true, true},    {kV, true, true},     {kP, true, true},    {kWV, true, false},
    {kWV, false, true},  {kWV, true, true},   {kWVP, true, false},  {kWVP, false, true}, {kWVP, true, true},
    {kVP, false, false}, {kVP, false, true},  {kVP, true, false},   {kVP, true, true},
};

// Kept out of line so that the usual case, a cache that still holds, costs a draw just the two
// comparisons in ViewProjection.
[[gnu::noinline]] void RebuildViewProjection(DisplayDevice* device, ViewProjectionCache& cache, std::uint64_t changes)
{
    cache.product = Then(Transform(device, kTransformView), Transform(device, kTransformProjection));
    cache.device = device;
    cache.cameraChanges = changes;
}

// The view-projection product, made again only when the device's camera has changed.
inline const Matrix44& ViewProjection(DisplayDevice* device, ViewProjectionCache& cache)
{
    const std::uint64_t changes = device->GetCameraChanges();
    // A new cache has a null device, so its first use always rebuilds, even when the device's
    // counter is still 0. Comparing the device as well stops two devices with equal counters from
    // sharing a product.
    if (cache.device != device || cache.cameraChanges != changes) [[unlikely]]
        RebuildViewProjection(device, cache, changes);
    return cache.product;
}

// Drops the fourth component, leaving whatever the caller has placed after the three floats.
void ColourFloats(const Colour& c, float out[3])
{
    Vector4 v;
    c.ToVector4(v);
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

// Semantics 31 and 32 send positions and colours of enabled type 2 lights; 33 and 34 do the same
// for lights of type 0, which are matched on type alone.
void LightArray(DisplayDevice* device, ShaderProgram* program, const SemanticBinding& b)
{
    const std::uint32_t c = b.count;
    // Room for the largest count a byte can hold, 255 * 3 = 765 floats, so no binding can overrun
    // it. The zero fill gives entries without a light a defined value.
    float values[std::numeric_limits<decltype(b.count)>::max() * 3] = {};
    const std::uint32_t lights = device->GetDisplayConfig()->GetLightCount();
    const bool point = b.semantic == 31 || b.semantic == 32;
    const bool position = b.semantic == 31 || b.semantic == 33;
    std::uint32_t found = 0;
    for (std::uint32_t i = 0; i < lights && found < c; ++i) {
        const LightState* light = device->GetLightState(i);
        if (!light || (point ? !(light->GetType() == 2 && light->IsEnabled()) : light->GetType() != 0))
            continue;
        // Indexed by found rather than i, so matching lights are packed at the front. If lights 1
        // and 4 match, they fill floats 0 to 2 and 3 to 5.
        float* entry = &values[found * 3];
        if (position) {
            const Vector3* p = light->GetPosition();
            entry[0] = p->x;
            entry[1] = p->y;
            entry[2] = p->z;
        } else {
            ColourFloats(*light->GetColour(), entry);
        }
        ++found;
    }
    // Sends c entries even when fewer lights were found: a count of 4 with two matches sends 12
    // floats, the last 6 of them zero.
    program->SetVectorArrayByParam(device, b.handle, values, c, 3);
}

// Sends a matrix built from a shadow-casting light. When no light casts a shadow, no call is made
// and the constant is not touched.
void ShadowLights(DisplayDevice* device, ShaderProgram* program, const SemanticBinding& b)
{
    const std::uint32_t lights = device->GetDisplayConfig()->GetLightCount();
    for (std::uint32_t i = 0; i < lights; ++i) {
        const LightState* light = device->GetLightState(i);
        if (!light || light->GetCastsShadow() != 1)
            continue;
        const Vector3 p = *light->GetPosition();
        Matrix44 m;
        if (b.semantic == 35) {
            // Inverting the translation moves the light's position to the origin.
            m = Matrix44::Inverse(Matrix44::MakeTranslation(p));
        } else if (b.semantic == 36) {
            // The look-at target is just a point along the light's direction; z is the up axis.
            BuildLookAtMatrix(m, p, p + *light->GetDirection() * 10.0f, Vector3(0, 0, 1));
        } else {
            const Vector3 e = *light->GetShadowExtents();
            // A diagonal scale by the negated reciprocal of each extent: extents of 10, 20 and 50
            // give -0.1, -0.05 and -0.02.
            m = Matrix44(Vector4(-1.0f / e.x, 0, 0, 0), Vector4(0, -1.0f / e.y, 0, 0), Vector4(0, 0, -1.0f / e.z, 0),
                         Vector4::UnitW());
            program->SetMatrixByParam(device, b.handle, m);
            return;
        }
        program->SetMatrixByParam(device, b.handle, m);
    }
}

// The first enabled type 3 light, or null when there is none; AmbientValue then falls back to
// fixed defaults.
const LightState* Ambient(DisplayDevice* device)
{
    const std::uint32_t lights = device->GetDisplayConfig()->GetLightCount();
    for (std::uint32_t i = 0; i < lights; ++i) {
        const LightState* light = device->GetLightState(i);
        if (light && light->GetType() == 3 && light->IsEnabled())
            return light;
    }
    return nullptr;
}

void AmbientValue(DisplayDevice* device, ShaderProgram* program, const SemanticBinding& b)
{
    const LightState* a = Ambient(device);
    // The fourth float starts at 1 and survives in the fog colour and in the default ambient
    // colour, which write only the first three.
    float f[4] = {0, 0, 0, 1};
    std::uint32_t count = 1;
    switch (b.semantic) {
    case 40:
        if (a) {
            Vector4 v;
            a->GetColour()->ToVector4(v);
            f[0] = v.x, f[1] = v.y, f[2] = v.z, f[3] = v.w;
        } else {
            // Without an ambient light the scene gets mid grey rather than black.
            f[0] = f[1] = f[2] = 0.5f;
        }
        count = 4;
        break;
    case 41: f[0] = a ? a->GetBloomPower() : 0.0f; break;
    case 42: f[0] = a ? a->GetBloomRange() : 4.0f; break;
    case 43: {
        const std::int32_t enabled = a ? static_cast<std::int32_t>(a->GetFogEnabled()) : 0;
        // Goes out as a boolean, so it returns here instead of reaching the shared float call at
        // the end.
        program->SetBoolArrayByParam(device, b.handle, &enabled, 1);
        return;
    }
    case 44: f[0] = a ? a->GetFogStartRange() : 0.0f; break;
    case 45: f[0] = a ? a->GetFogEndRange() : 100.0f; break;
    case 46:
        f[0] = f[1] = f[2] = 1.0f;
        if (a)
            ColourFloats(*a->GetFogColour(), f);
        count = 4;
        break;
    default: f[0] = a ? a->GetFogDensity() : 1.0f; break;
    }
    program->SetFloatArrayByParam(device, b.handle, f, count);
}

} // namespace

// Only the transforms and products the semantic needs are read and made: this runs for every draw, so it
// stays apart from the other semantics' large frame.
void SendMatrix(DisplayDevice* device, ShaderProgram* program, const SemanticBinding& b, ViewProjectionCache& cache)
{
    // The index is not checked here: the semantic has to be below kMatrixCount, which Apply tests
    // before calling.
    const MatrixForm& form = kMatrixForms[b.semantic];
    Matrix44 out;
    switch (form.base) {
    case kW: device->GetTransform(out, kTransformWorld); break;
    case kV: device->GetTransform(out, kTransformView); break;
    case kP: device->GetTransform(out, kTransformProjection); break;
    case kWV: out = Then(Transform(device, kTransformWorld), Transform(device, kTransformView)); break;
    case kVP: out = ViewProjection(device, cache); break;
    // Only the world transform is multiplied in per draw; the view-projection part comes from the
    // cache while the camera stays the same.
    case kWVP: out = Then(Transform(device, kTransformWorld), ViewProjection(device, cache)); break;
    }
    // The finished product is inverted, not its factors, so one inversion serves any base. Inverse
    // and transpose commute, so these two steps could stand in either order.
    if (form.inverse) [[unlikely]]
        out = Matrix44::Inverse(out);
    if (form.transpose) [[unlikely]]
        out = Transpose(out);
    program->SetMatrixByParam(device, b.handle, out);
}

void SendOther(DisplayDevice* device, ShaderProgram* program, const SemanticBinding& b)
{
    switch (b.semantic) {
    case 29: {
        const DisplayConfig* config = device->GetDisplayConfig();
        const float size[2] = {static_cast<float>(config->GetWidth()), static_cast<float>(config->GetHeight())};
        program->SetFloatArrayByParam(device, b.handle, size, 2);
        return;
    }
    case 30: {
        Matrix44 bones[hxRender::kBonePaletteSize];
        const std::int32_t n = device->GetSkinnedBoneCount();
        // Fills the whole palette, with identity from the skinned bone count on, so a vertex that
        // refers to a bone past the count is left unmoved by it. With 20 bones, entries 0 to 19
        // come from the device.
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(hxRender::kBonePaletteSize); ++i)
            bones[i] = i < n ? Transform(device, kTransformFirstBone + i) : Matrix44::Identity();
        program->SetMatrixArrayByParam(device, b.handle, bones, hxRender::kBonePaletteSize);
        return;
    }
    case 31:
    case 32:
    case 33:
    case 34: LightArray(device, program, b); return;
    case 35:
    case 36:
    case 37: ShadowLights(device, program, b); return;
    case 38: {
        const std::int32_t n = device->GetSkinnedBoneCount();
        program->SetIntArrayByParam(device, b.handle, &n, 1);
        return;
    }
    case 39: {
        const std::int32_t lighting = device->GetRenderState(22) != 0;
        program->SetBoolArrayByParam(device, b.handle, &lighting, 1);
        return;
    }
    case 40:
    case 41:
    case 42:
    case 43:
    case 44:
    case 45:
    case 46:
    case 47: AmbientValue(device, program, b); return;
    default: return; // time, camera and unknown semantics send nothing
    }
}

} // namespace EffectSemantics
