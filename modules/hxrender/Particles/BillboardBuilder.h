#pragma once

#include "hxrender/Particles/BillboardVertices.h"

#include <cstdint>

// What every billboard of one emitter shares in a frame.
struct BillboardFrame {
    BillboardAxes axes;
    float width, height; // of a particle of size 1 and size scale 1
    Vector4 tint;
};

// drawnWidth and drawnHeight are the emitter's W and H (10 x 10 untextured); one unit of H is 1/720.
BillboardFrame MakeBillboardFrame(const BillboardAxes& axes, float drawnWidth, float drawnHeight, float emissionScale,
                                  float sizeMultiplier, const Vector4& tint);

// One camera-facing quad for every live particle, in slot order, until the writer is full.
// uvsOf(particle) gives the particle's texture coordinates.
template <class Particle, class UVsOf>
void WriteBillboards(ParticleVertexWriter& writer, const Particle* particles, std::uint32_t capacity,
                     const BillboardFrame& frame, UVsOf&& uvsOf)
{
    for (std::uint32_t i = 0; i < capacity; ++i) {
        const Particle& p = particles[i];
        if (p.alive != 1)
            continue;
        const float s = p.size * p.sizeScale;
        const Vector4 colour(p.colour.x * frame.tint.x, p.colour.y * frame.tint.y, p.colour.z * frame.tint.z,
                             p.colour.w * frame.tint.w);
        if (!writer.AddBillboard(p.position, colour, s * frame.width, s * frame.height, p.rotation, uvsOf(p),
                                 frame.axes))
            return;
    }
}
