#pragma once

// The registration every game class follows.
//
// In the class body:
//     class Door : public Actor {
//         HX_CLASS(Door)
//     public:
//         static void DeclareProperties(hxGame::Serialiser<Door>& table);   // when it has properties
//         ...
//     };
//
// In the class's source file, at namespace scope:
//     HX_REGISTER_CLASS(Door, Actor, "Visible")             // category "Visible" or nullptr
//     HX_REGISTER_PROPERTIES(Door)                          // when it has properties
//
// Every registered class gets its script type through LuaBinding.

#include "hxcore/Hash.h"
#include "hxgame/ClassRegistry/ClassFactory.h"
#include "hxgame/Scripting/LuaBinding.h"
#include "hxgame/Serialisation/Serialiser.h"

#include <cstdint>
#include <new>

#define HX_CLASS(ClassName)                                                                                            \
public:                                                                                                                \
    static constexpr uint32_t sClassId = CRC32String(#ClassName);                                                      \
    static constexpr const char* sClassName = #ClassName;                                                              \
    static ::hxGame::Object* Create();                                                                                 \
    int IsA(uint32_t classId) const override;                                                                          \
    uint32_t GetClassId() const override { return sClassId; }                                                          \
    const char* GetClassName() const override { return #ClassName; }                                                   \
    void PostConstruct() override {}                                                                                   \
                                                                                                                       \
private:

#define HX_REGISTER_CLASS(ClassName, BaseName, Category)                                                               \
    static const ::hxGame::ClassRegistrar s##ClassName##Registrar(                                                     \
        #ClassName, #BaseName, &ClassName::Create, &::hxGame::LuaBinding<ClassName>::Register,                         \
        &::hxGame::LuaBinding<ClassName>::AddMethods, Category);                                                       \
    ::hxGame::Object* ClassName::Create() { return new (std::nothrow) ClassName(); }                                   \
    int ClassName::IsA(uint32_t classId) const { return classId == sClassId ? 1 : BaseName::IsA(classId); }

#define HX_REGISTER_PROPERTIES(ClassName)                                                                              \
    static ::hxGame::Serialiser<ClassName> s##ClassName##Serialiser(#ClassName, &ClassName::DeclareProperties);
