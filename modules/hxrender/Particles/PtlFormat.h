/*
 * Gives names to the byte positions of fields in particle-effect records, so that code can read
 * and write a record in place instead of copying it into a struct. The layout has a header,
 * affector records, three kinds of emitter body, and the blocks that emitter bodies contain or
 * refer to. The offsets are added to the start of the record or block they belong to, and the quad
 * emitter keeps using them at run time, because its settings live in the record itself. A changed
 * number therefore alters both how files are read and how live emitters behave.
 */
#pragma once

#include <cstdint>

// Byte offsets of the ".ptl" particle-effect file. Records are read in place; every offset to
// variable data is counted from the first byte of the record that holds it.
namespace PtlFormat {

// File header (40 bytes, copied whole into the effect).
constexpr uint32_t kHeaderSize = 40;
// The last named word, kAffectorOffset at 36, ends at byte 40, which is exactly kHeaderSize. A new
// field cannot be appended without changing the header size.
constexpr uint32_t kEffectId = 8;
constexpr uint32_t kDuration = 12;
constexpr uint32_t kDelay = 16;
constexpr uint32_t kLoopMode = 20;
constexpr uint32_t kEmitterCount = 24;
constexpr uint32_t kEmitterOffset = 28;
constexpr uint32_t kAffectorCount = 32;
constexpr uint32_t kAffectorOffset = 36;

// Record type numbers: emitters and affectors share one numbering.
enum RecordType : uint32_t {
    // The values are stored in files, so existing ones must keep their numbers. Emitters are not
    // contiguous: they take 0 to 4 and 9, with the affectors at 5 to 8 between them, so a range
    // test such as "below 5" would miss the quad emitter.
    kUnboundedEmitter = 0,
    kPlaneBoundedEmitter = 1,
    kSphereDirectedEmitter = 2,
    kSphereBoundedEmitter = 3,
    kMeshEmitter = 4,
    kAttractorAffector = 5,
    kRepulsorAffector = 6,
    kDragAffector = 7,
    kTurbulenceAffector = 8,
    kQuadEmitter = 9,
};

// Affector record (84 bytes after its type word).
namespace Affector {
// Offsets in this block count from after the type word. In a framed record kStrength therefore
// sits at 4 + 16 = 20 bytes from the type word, and the last field, the 12-byte plane normal at
// 72, ends at 84.
constexpr uint32_t kSize = 84;
constexpr uint32_t kFramedSize = 88; // with the type word
constexpr uint32_t kId = 0;
constexpr uint32_t kDuration = 4;
constexpr uint32_t kDelay = 8;
constexpr uint32_t kStopAtEnd = 12;
constexpr uint32_t kStrength = 16;
constexpr uint32_t kRestitution = 20;
constexpr uint32_t kPosition = 24;
constexpr uint32_t kRampCount = 36;
constexpr uint32_t kRampOffset = 40;
constexpr uint32_t kShape = 44;
constexpr uint32_t kResponse = 48;
constexpr uint32_t kCollisionRadius = 52;
constexpr uint32_t kInfluenceRadius = 56;
constexpr uint32_t kBoxSize = 60;
constexpr uint32_t kPlaneNormal = 72;
} // namespace Affector

// Spawn-shape parameter block, relative to its start (same layout in every emitter body).
namespace Shape {
// The point, rectangle, sphere and ring fields overlay one another like a union, so the same bytes
// mean different things under each shape. For example, byte 12 is kPointInnerAngle, the start of
// kRectP1 or the start of kSphereExtents. Changing the shape kind without rewriting the block
// reinterprets the old values.
constexpr uint32_t kSize = 68;
constexpr uint32_t kPointAxis = 0;
constexpr uint32_t kPointInnerAngle = 12;
constexpr uint32_t kPointOuterAngle = 16;
constexpr uint32_t kPointInnerChance = 20;
constexpr uint32_t kRectAxis = 0;
constexpr uint32_t kRectP1 = 12;
constexpr uint32_t kRectP0 = 24;
constexpr uint32_t kRectP2 = 36;
constexpr uint32_t kRectPlaneDistance = 48;
constexpr uint32_t kRectWeights = 52;
constexpr uint32_t kSphereRadius = 0;
constexpr uint32_t kSphereBoundRadius = 4;
constexpr uint32_t kSphereRandomRadius = 8;
constexpr uint32_t kSphereExtents = 12;
constexpr uint32_t kRingRows = 0; // R0, R1, R2 at 0, 12, 24
constexpr uint32_t kRingInnerRadius = 36;
constexpr uint32_t kRingWidth = 40;
constexpr uint32_t kRingHeight = 44;
constexpr uint32_t kRingBoundRadius = 48;
constexpr uint32_t kRingAngles = 52;
// The ring uses the block to its end: two floats from 60 reach 68, which is kSize. It is the
// longest of the four layouts.
constexpr uint32_t kRingDirectionOffsets = 60;
} // namespace Shape

// Quad emitter body (type 9).
namespace Quad {
constexpr uint32_t kSize = 508;
// Must equal sizeof(QuadParticle), since snapshot records share that struct's layout. A pool at
// the largest accepted capacity takes 65536 x 96 bytes, which is 6 MiB of the 64 MiB allowed to
// one effect.
constexpr uint32_t kParticleSize = 96;
constexpr uint32_t kId = 4;
constexpr uint32_t kCapacity = 8;
constexpr uint32_t kEmissionMode = 12;
constexpr uint32_t kShapeKind = 16;
constexpr uint32_t kTextureName = 20;
// The name is stored inline and fills bytes 20 to 147, so the UV rectangle follows directly at
// 148.
constexpr uint32_t kNameSize = 128;
constexpr uint32_t kUVRect = 148;
// The flips are 16-bit values two bytes apart. A 32-bit write at kFlipU would also overwrite
// kFlipV.
constexpr uint32_t kFlipU = 164;
constexpr uint32_t kFlipV = 166;
constexpr uint32_t kColourBirth = 168;
constexpr uint32_t kColourDeath = 184;
// Birth and death lie 4 bytes apart for the single-float attributes, and the quad update depends
// on that when it reads the death value at birth + 4. Colour and force strength hold four floats
// per end, so their death values lie 16 bytes after birth.
constexpr uint32_t kSizeScaleBirth = 200;
constexpr uint32_t kSizeScaleDeath = 204;
constexpr uint32_t kAccelerationBirth = 208;
constexpr uint32_t kAccelerationDeath = 212;
constexpr uint32_t kRotationSpeedBirth = 216;
constexpr uint32_t kRotationSpeedDeath = 220;
constexpr uint32_t kForceBirth = 224;
constexpr uint32_t kForceDeath = 240;
constexpr uint32_t kEmissionTime = 256;
constexpr uint32_t kDelay = 260;
constexpr uint32_t kPosition = 264;
constexpr uint32_t kWidth = 276;
constexpr uint32_t kHeight = 280;
// Force directions are stored by component: four x values, then four y values, then four z values.
// The vector of force 2 is read from 292, 308 and 324.
constexpr uint32_t kForceX = 284;
constexpr uint32_t kForceY = 300;
constexpr uint32_t kForceZ = 316;
constexpr uint32_t kTint = 332;
constexpr uint32_t kSizeMultiplier = 348;
constexpr uint32_t kRandomRotation = 352;
constexpr uint32_t kLifetime = 356;
constexpr uint32_t kInterval = 364;
constexpr uint32_t kSpeed = 372;
constexpr uint32_t kBurst = 380;
constexpr uint32_t kRotation = 388;
constexpr uint32_t kParticleScale = 396; // size min, max
constexpr uint32_t kSnapshot = 404;
constexpr uint32_t kAlphaBlend = 408;
constexpr uint32_t kBlendMode = 412;
constexpr uint32_t kSort = 416;
constexpr uint32_t kPass = 420;
constexpr uint32_t kLocalSpace = 424;
constexpr uint32_t kRefraction = 428;
// The 68-byte shape block ends at 500, 8 bytes before the end of the body.
constexpr uint32_t kShapeBlock = 432;
} // namespace Quad

// Lit emitter body (types 0-3; the type is the shape and the bound kind).
namespace Lit {
constexpr uint32_t kSize = 628;
constexpr uint32_t kParticleSize = 112;
constexpr uint32_t kId = 4;
constexpr uint32_t kSortIndex = 8;
// Capacity sits at 12 here and in the mesh body but at 8 in the quad body, because these two have
// a sort index before it. Code shared by the emitter kinds needs the offset of the kind it
// handles.
constexpr uint32_t kCapacity = 12;
constexpr uint32_t kEmissionMode = 16;
constexpr uint32_t kRenderMode = 20;
constexpr uint32_t kTextureName = 24;
constexpr uint32_t kNormalMapName = 152;
constexpr uint32_t kNameSize = 128;
constexpr uint32_t kUVRect = 280;
constexpr uint32_t kFlipU = 296;
constexpr uint32_t kFlipV = 298;
// Each of the four animated attributes is a key count followed by a key table offset, where the
// quad body has a fixed birth and death value. The tables lie outside the fixed 628 bytes.
constexpr uint32_t kColourKeyCount = 300;
constexpr uint32_t kColourKeys = 304;
constexpr uint32_t kSizeKeyCount = 308;
constexpr uint32_t kSizeKeys = 312;
constexpr uint32_t kAccelerationKeyCount = 316;
constexpr uint32_t kAccelerationKeys = 320;
constexpr uint32_t kRotationKeyCount = 324;
constexpr uint32_t kRotationKeys = 328;
constexpr uint32_t kEmissionTime = 332;
constexpr uint32_t kDelay = 336;
constexpr uint32_t kPosition = 340;
constexpr uint32_t kWidth = 352;
constexpr uint32_t kHeight = 356;
constexpr uint32_t kGravity = 360;
constexpr uint32_t kTint = 372;
constexpr uint32_t kSizeMultiplier = 388;
constexpr uint32_t kRandomRotation = 392;
constexpr uint32_t kLifetime = 396;
constexpr uint32_t kInterval = 404;
constexpr uint32_t kSpeed = 412;
constexpr uint32_t kBurst = 420;
constexpr uint32_t kRotation = 428;
constexpr uint32_t kParticleScale = 436;
constexpr uint32_t kUseEffectAffectors = 444;
constexpr uint32_t kAffectorCount = 448;
constexpr uint32_t kAffectorBodySize = 452;
constexpr uint32_t kAffectorOffset = 456;
constexpr uint32_t kTextureAnimation = 460;
constexpr uint32_t kSnapshot = 464;
constexpr uint32_t kAlphaBlend = 468;
constexpr uint32_t kBlendMode = 472;
constexpr uint32_t kSort = 476;
constexpr uint32_t kPass = 480;
constexpr uint32_t kBumpPower = 484;
constexpr uint32_t kSpecularPower = 488;
constexpr uint32_t kLightPosition = 492;
constexpr uint32_t kLightColour = 504;
constexpr uint32_t kAmbientColour = 520;
constexpr uint32_t kVolumeLighting = 536;
constexpr uint32_t kVolumeContribution = 540;
constexpr uint32_t kLocalSpace = 544;
constexpr uint32_t kRefraction = 548;
// Shape offsets are added to this one, so a lit emitter's sphere bound radius is at 552 + 4 = 556.
constexpr uint32_t kShapeBlock = 552;
} // namespace Lit

// Mesh emitter body (type 4).
namespace Mesh {
constexpr uint32_t kSize = 260;
constexpr uint32_t kParticleSize = 180;
constexpr uint32_t kId = 4;
constexpr uint32_t kSortIndex = 8;
constexpr uint32_t kCapacity = 12;
constexpr uint32_t kEmissionMode = 16;
constexpr uint32_t kModelCount = 20;
// The spacing of model names is a field of the record, unlike the fixed kNameSize of the other
// bodies.
constexpr uint32_t kModelNameStride = 24;
constexpr uint32_t kModelNames = 28;
constexpr uint32_t kSizeKeyCount = 32;
constexpr uint32_t kSizeKeys = 36;
constexpr uint32_t kAccelerationKeyCount = 40;
constexpr uint32_t kAccelerationKeys = 44;
constexpr uint32_t kRotationKeyCount = 48;
constexpr uint32_t kRotationKeys = 52;
constexpr uint32_t kSnapshot = 56;
constexpr uint32_t kEmissionTime = 60;
constexpr uint32_t kDelay = 64;
constexpr uint32_t kPosition = 68;
constexpr uint32_t kGravity = 80;
constexpr uint32_t kSizeMultiplier = 92;
constexpr uint32_t kRotationAxisMode = 96;
constexpr uint32_t kLifetime = 100;
constexpr uint32_t kInterval = 108;
constexpr uint32_t kSpeed = 116;
constexpr uint32_t kBurst = 124;
constexpr uint32_t kOrientationMin = 132;
constexpr uint32_t kOrientationMax = 144;
constexpr uint32_t kParticleScale = 156;
constexpr uint32_t kUseEffectAffectors = 164;
constexpr uint32_t kAffectorCount = 168;
constexpr uint32_t kAffectorBodySize = 172;
constexpr uint32_t kAffectorOffset = 176;
// The mesh body carries its shape kind as a field, as the quad body does at 16. Lit bodies have no
// such field because their record type implies the shape.
constexpr uint32_t kShapeKind = 180;
constexpr uint32_t kLocalSpace = 184;
constexpr uint32_t kShapeBlock = 188;
} // namespace Mesh

// Texture-animation block (a flip-book shared by the lit emitters of one effect).
namespace TexAnim {
constexpr uint32_t kHeaderSize = 20;
constexpr uint32_t kId = 0;
constexpr uint32_t kFramesPerSecond = 8;
constexpr uint32_t kKeyCount = 12;
constexpr uint32_t kKeyOffset = 16;
// Keys are 40 bytes each, so a table of 6 keys takes 240 bytes beyond the 20-byte header.
constexpr uint32_t kKeySize = 40;
} // namespace TexAnim

// Particle snapshot header: {emitter id, byte size, live count, data offset from this header}.
namespace Snapshot {
constexpr uint32_t kHeaderSize = 16;
constexpr uint32_t kEmitterId = 0;
constexpr uint32_t kByteSize = 4;
constexpr uint32_t kLiveCount = 8;
constexpr uint32_t kDataOffset = 12;
// A marker distinct from 0, so 0 must not be taken to mean the same thing.
constexpr uint32_t kNone = 0xFFFFFFFFu;
} // namespace Snapshot

} // namespace PtlFormat
