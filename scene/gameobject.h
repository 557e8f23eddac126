// SPDX-License-Identifier: GPL-3.0-or-later
// The base of every scene object: flags, touch lists, the text property
// store, the name chain and the registries the passes walk.
#pragma once

#include <cstdint>
#include <list>

// Registries are doubly linked lists of pointers in insertion order; removal
// takes out every occurrence.
template <class T>
using OBJLIST = std::list<T*>;

// Defines the state shared by scene objects: a word of flag bits, two lists of touch partners and
// a list of owned text records. Passes reach objects through global registries of base pointers
// and act through virtual methods, so a derived class can change how it is ticked, drawn or shown.
// Go through the setters rather than writing flags, since several bits mirror a place in a
// registry.
constexpr uint32_t OBJ_SOLID = 0x1;
constexpr uint32_t OBJ_VIEW_CULL = 0x2;
constexpr uint32_t OBJ_UPDATING = 0x10;
constexpr uint32_t OBJ_TRACK_TOUCH = 0x20;
constexpr uint32_t OBJ_HAS_POSITION = 0x40;
constexpr uint32_t OBJ_ACTIVE = 0x80;
// Set by Destroy to keep the object from entering g_DoomedObjects twice.
constexpr uint32_t OBJ_DOOMED = 0x100;
constexpr uint32_t OBJ_GROUNDED = 0x400;
constexpr uint32_t OBJ_BLENDED = 0x1000;
constexpr uint32_t OBJ_VISIBLE = 0x4000;

// Both sizes count the terminator, leaving 31 characters for a key and 95 for a value.
constexpr int PROPERTY_KEY_SIZE = 32;
constexpr int PROPERTY_VALUE_SIZE = 96;

struct PropertyRecord {
    char key[PROPERTY_KEY_SIZE];
    char value[PROPERTY_VALUE_SIZE];
};

class CGAMEOBJECT {
public:
    CGAMEOBJECT();
    // Virtual because objects are held by base pointer: deleting a C3DLIGHT through one must also
    // run its own destructor, which takes it out of g_Lights.
    virtual ~CGAMEOBJECT();
    virtual void Unused1();
    virtual void SetProperty(const char* key, const char* value);
    virtual void SetPropertyBool(const char* key, bool value);
    virtual void SetPropertyInt(const char* key, int value);
    virtual void SetPropertyLong(const char* key, long value);
    virtual void SetPropertyFloat(const char* key, float value);
    virtual void RemoveProperty(const char* key);
    virtual const char* GetProperty(const char* key);
    virtual bool GetPropertyBool(const char* key);
    virtual int GetPropertyInt(const char* key);
    virtual long GetPropertyLong(const char* key);
    virtual double GetPropertyFloat(const char* key);
    virtual bool NameContains(const char* text);
    virtual void AppendName(const char* word);
    virtual void SetTag(const char* text);
    virtual const char* GetTag();
    virtual bool TagIs(const char* text);
    virtual void SetSolid(bool on);
    virtual void SetUpdating(bool on);
    virtual void SetTouchTracking(bool on);
    virtual void SetActive(bool on);
    // Hide and Show call this, so an override such as C3DLIGHT's governs them too.
    virtual void SetVisible(bool on);
    virtual bool Unused23(void* argument);
    virtual void Destroy();
    virtual void Unused25();
    virtual void Unused26();
    virtual void Hide();
    virtual void Show();
    virtual void SetFile(const char* path);
    virtual void Tick(float stepSeconds);
    virtual void OnContactPoint(CGAMEOBJECT* other, float px, float py, float pz, float nx, float ny, float nz,
                                float depth);
    virtual bool IsTouching(CGAMEOBJECT* other);
    virtual void AddTouch(CGAMEOBJECT* other);
    virtual void RemoveTouch(CGAMEOBJECT* other);
    virtual void PrepareDraw();
    virtual void Draw();

    bool IsVisible() const { return (flags & OBJ_VISIBLE) != 0; }
    bool IsActive() const { return (flags & OBJ_ACTIVE) != 0; }

    uint32_t flags = 0;
    // Partners are not owned, and AddTouch keeps each one to a single entry.
    OBJLIST<CGAMEOBJECT> touching;
    OBJLIST<CGAMEOBJECT> stale;
    void* userData = nullptr;
    // Owned: SetProperty allocates the records; RemoveProperty and the destructor delete them.
    OBJLIST<PropertyRecord> properties;
};

// None of these lists owns its objects; the destructor takes the object out of all seven.
extern OBJLIST<CGAMEOBJECT> g_Objects;
extern OBJLIST<CGAMEOBJECT> g_SolidObjects;
extern OBJLIST<CGAMEOBJECT> g_UpdateObjects;
extern OBJLIST<CGAMEOBJECT> g_TouchObjects;
extern OBJLIST<CGAMEOBJECT> g_ActiveObjects;
extern OBJLIST<CGAMEOBJECT> g_VisibleObjects;
extern OBJLIST<CGAMEOBJECT> g_DoomedObjects;
