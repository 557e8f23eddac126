// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/gameobject.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Ties each object to the lists the passes walk and gives it a store of named texts. The
// constructor enters it in g_Objects; the setters then add it to or take it from the other
// registries, keeping a flag bit in step. Typed properties are turned into text on writing and
// parsed on reading, all through SetProperty and GetProperty. Destroy only queues an object, while
// the destructor removes it from the registries and from other objects' touch lists.
OBJLIST<CGAMEOBJECT> g_Objects;
OBJLIST<CGAMEOBJECT> g_SolidObjects;
OBJLIST<CGAMEOBJECT> g_UpdateObjects;
OBJLIST<CGAMEOBJECT> g_TouchObjects;
OBJLIST<CGAMEOBJECT> g_ActiveObjects;
OBJLIST<CGAMEOBJECT> g_VisibleObjects;
OBJLIST<CGAMEOBJECT> g_DoomedObjects;

namespace {

// Copies text into a fixed field, cut to fit, terminated and upper-cased.
template <size_t N>
void CopyUpper(char (&field)[N], const char* text)
{
    size_t length = std::min(std::strlen(text), N - 1);
    for (size_t i = 0; i < length; ++i)
        field[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    // The length is at most N - 1, so at least one zero is left as terminator: a 40-character key
    // in a 32-byte field keeps 31 characters and one zero.
    std::memset(field + length, 0, N - length);
}

// Keys compare as stored: a key too long for the field matches its cut form,
// so writing it again updates the record instead of adding another.
PropertyRecord* FindProperty(OBJLIST<PropertyRecord>& properties, const char* key)
{
    // Stored keys are upper case and the comparison is exact, so callers must pass keys in upper
    // case.
    for (PropertyRecord* record : properties)
        if (std::strncmp(record->key, key, PROPERTY_KEY_SIZE - 1) == 0)
            return record;
    return nullptr;
}

// The registry toggle: on appends once and sets the bit; off removes every
// occurrence and clears it.
void Toggle(CGAMEOBJECT* object, uint32_t bit, OBJLIST<CGAMEOBJECT>& registry, bool on)
{
    if (on) {
        // The bit stands for membership and saves a search of the list. Setting it by hand would
        // make this return early and keep the object out of the registry.
        if (object->flags & bit)
            return;
        registry.push_back(object);
        object->flags |= bit;
    } else {
        registry.remove(object);
        object->flags &= ~bit;
    }
}

}  // namespace

CGAMEOBJECT::CGAMEOBJECT()
{
    // NAME has to exist before a derived constructor runs, since AppendName does nothing without
    // it.
    SetProperty("NAME", "CGAMEOBJECT");
    SetProperty("TAG", "");
    g_Objects.push_back(this);
}

CGAMEOBJECT::~CGAMEOBJECT()
{
    for (PropertyRecord* record : properties)
        delete record;
    properties.clear();
    g_ActiveObjects.remove(this);
    g_DoomedObjects.remove(this);
    g_SolidObjects.remove(this);
    // Leaves g_Objects before the search below, so that loop visits only the other objects.
    g_Objects.remove(this);
    g_UpdateObjects.remove(this);
    g_TouchObjects.remove(this);
    g_VisibleObjects.remove(this);
    // Nobody may keep touching a deleted object: an end-of-touch pass would
    // call back into freed memory. Every object is searched, since one that
    // stopped tracking keeps its lists and may track again later.
    for (CGAMEOBJECT* other : g_Objects) {
        other->touching.remove(this);
        other->stale.remove(this);
    }
    touching.clear();
    stale.clear();
}

void CGAMEOBJECT::Unused1() {}

// An existing record is rewritten in place, so a pointer from an earlier GetProperty shows the new
// text. Values are stored upper-cased and cut to 95 characters.
void CGAMEOBJECT::SetProperty(const char* key, const char* value)
{
    PropertyRecord* record = FindProperty(properties, key);
    if (!record) {
        record = new PropertyRecord{};
        CopyUpper(record->key, key);
        properties.push_back(record);
    }
    CopyUpper(record->value, value);
}

void CGAMEOBJECT::SetPropertyBool(const char* key, bool value) { SetProperty(key, value ? "TRUE" : "FALSE"); }

void CGAMEOBJECT::SetPropertyInt(const char* key, int value)
{
    char text[PROPERTY_VALUE_SIZE];
    std::snprintf(text, sizeof text, "%d", value);
    SetProperty(key, text);
}

void CGAMEOBJECT::SetPropertyLong(const char* key, long value)
{
    char text[PROPERTY_VALUE_SIZE];
    std::snprintf(text, sizeof text, "%ld", value);
    SetProperty(key, text);
}

// Six decimals are kept: 1.5 is stored as 1.500000, and 0.0000001 reads back as zero. Even the
// largest float needs fewer than 50 characters, so the buffer holds it.
void CGAMEOBJECT::SetPropertyFloat(const char* key, float value)
{
    char text[PROPERTY_VALUE_SIZE];
    std::snprintf(text, sizeof text, "%f", double(value));
    SetProperty(key, text);
}

void CGAMEOBJECT::RemoveProperty(const char* key)
{
    PropertyRecord* record = FindProperty(properties, key);
    if (!record)
        return;
    // The list is searched again for the iterator that erase needs; the loop must stop there,
    // because erasing makes that iterator invalid.
    for (auto it = properties.begin(); it != properties.end(); ++it)
        if (*it == record) {
            properties.erase(it);
            break;
        }
    delete record;
}

// The text belongs to the record: copy it if it must outlast RemoveProperty or the object. Null
// means the key is absent, while an empty value gives an empty string.
const char* CGAMEOBJECT::GetProperty(const char* key)
{
    PropertyRecord* record = FindProperty(properties, key);
    return record ? record->value : nullptr;
}

// Only TRUE counts, so a value of 1 reads as false. Text written as true passes, because storing
// it made it upper case.
bool CGAMEOBJECT::GetPropertyBool(const char* key)
{
    const char* value = GetProperty(key);
    return value && std::strcmp(value, "TRUE") == 0;
}

// An absent key and text that does not start with a number both give 0, so neither can be told
// from a stored zero.
int CGAMEOBJECT::GetPropertyInt(const char* key)
{
    const char* value = GetProperty(key);
    return value ? static_cast<int>(std::strtol(value, nullptr, 10)) : 0;
}

long CGAMEOBJECT::GetPropertyLong(const char* key)
{
    const char* value = GetProperty(key);
    return value ? std::strtol(value, nullptr, 10) : 0;
}

double CGAMEOBJECT::GetPropertyFloat(const char* key)
{
    const char* value = GetProperty(key);
    return value ? std::strtod(value, nullptr) : 0.0;
}

// Finds the text anywhere in the chain, even inside a word: LIGHT matches CGAMEOBJECT_C3DLIGHT.
// The text must be upper case, as the stored name is.
bool CGAMEOBJECT::NameContains(const char* text)
{
    const char* name = GetProperty("NAME");
    return name && std::strstr(name, text) != nullptr;
}

void CGAMEOBJECT::AppendName(const char* word)
{
    const char* name = GetProperty("NAME");
    if (!name)
        return;
    if (!*name) {
        SetProperty("NAME", word);
        return;
    }
    // Room for both parts; SetProperty cuts the chain to what a value holds.
    char chain[2 * PROPERTY_VALUE_SIZE + 1];
    // Built in a separate buffer because name points into the very record that SetProperty
    // rewrites.
    std::snprintf(chain, sizeof chain, "%s_%s", name, word);
    SetProperty("NAME", chain);
}

void CGAMEOBJECT::SetTag(const char* text) { SetProperty("TAG", text); }

const char* CGAMEOBJECT::GetTag() { return GetProperty("TAG"); }

bool CGAMEOBJECT::TagIs(const char* text)
{
    const char* tag = GetTag();
    return tag && std::strcmp(tag, text) == 0;
}

void CGAMEOBJECT::SetSolid(bool on) { Toggle(this, OBJ_SOLID, g_SolidObjects, on); }
void CGAMEOBJECT::SetUpdating(bool on) { Toggle(this, OBJ_UPDATING, g_UpdateObjects, on); }
void CGAMEOBJECT::SetTouchTracking(bool on) { Toggle(this, OBJ_TRACK_TOUCH, g_TouchObjects, on); }
void CGAMEOBJECT::SetActive(bool on) { Toggle(this, OBJ_ACTIVE, g_ActiveObjects, on); }
void CGAMEOBJECT::SetVisible(bool on) { Toggle(this, OBJ_VISIBLE, g_VisibleObjects, on); }

bool CGAMEOBJECT::Unused23(void*) { return true; }

// The object stays in its registries and remains usable until it is deleted. Deleting it during a
// pass could erase the list node that pass stands on. The flag keeps a second call from queueing
// it twice.
void CGAMEOBJECT::Destroy()
{
    if (flags & OBJ_DOOMED)
        return;
    g_DoomedObjects.push_back(this);
    flags |= OBJ_DOOMED;
}

void CGAMEOBJECT::Unused25() {}
void CGAMEOBJECT::Unused26() {}
void CGAMEOBJECT::Hide() { SetVisible(false); }
void CGAMEOBJECT::Show() { SetVisible(true); }
void CGAMEOBJECT::SetFile(const char* path) { SetProperty("FILE", path); }
void CGAMEOBJECT::Tick(float) {}
void CGAMEOBJECT::OnContactPoint(CGAMEOBJECT*, float, float, float, float, float, float, float) {}

bool CGAMEOBJECT::IsTouching(CGAMEOBJECT* other)
{
    for (CGAMEOBJECT* entry : touching)
        if (entry == other)
            return true;
    return false;
}

void CGAMEOBJECT::AddTouch(CGAMEOBJECT* other)
{
    if (!(flags & OBJ_TRACK_TOUCH))
        return;
    // A renewed contact is no longer stale, even when the partner is already in touching and
    // nothing is added below.
    stale.remove(other);
    if (!IsTouching(other))
        touching.push_back(other);
}

// Changes this side only: the partner's own list and this object's stale list stay as they are.
void CGAMEOBJECT::RemoveTouch(CGAMEOBJECT* other) { touching.remove(other); }
void CGAMEOBJECT::PrepareDraw() {}
void CGAMEOBJECT::Draw() {}
