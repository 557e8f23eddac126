// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/passes.h"

#include "app/application.h"
#include "render/camera.h"
#include "scene/gameobject.h"
#include "scene/light.h"
#include "scene/sprite2d.h"

// Walks the global object lists once per stage: ticking, touch tracking, drawing, lights, sprites
// and deletion. BeginTouchPass marks the current touches as stale, and whatever is still stale at
// EndTouchPass is reported as separated, so touches have to be renewed between the two.
void TickPass(float stepSeconds)
{
    for (CGAMEOBJECT* object : g_UpdateObjects)
        object->Tick(stepSeconds);
}

void BeginTouchPass()
{
    for (CGAMEOBJECT* object : g_TouchObjects)
        object->stale.insert(object->stale.end(), object->touching.begin(), object->touching.end());
}

void EndTouchPass()
{
    for (CGAMEOBJECT* a : g_TouchObjects) {
        if (a->stale.empty())
            continue;
        // Copied first: the separation hooks must not see the list change
        // under them.
        OBJLIST<CGAMEOBJECT> separated = a->stale;
        for (CGAMEOBJECT* b : separated) {
            a->RemoveTouch(b);
            b->RemoveTouch(a);
            g_App->OnSeparate(a, b);
        }
        a->stale.clear();
    }
}

void DrawPass()
{
    for (CGAMEOBJECT* object : g_VisibleObjects) {
        // Both flags are needed for the cone test; an object lacking either is drawn regardless.
        bool culled = (object->flags & OBJ_VIEW_CULL) && (object->flags & OBJ_HAS_POSITION);
        if (!culled || IsInViewCone(object))
            object->Draw();
    }
}

void DestroyPass()
{
    // Takes the front afresh each time, relying on the destructor to unlink the object; an
    // iterator could be left dangling.
    while (!g_DoomedObjects.empty())
        delete g_DoomedObjects.front();
}

void DeleteAllObjects()
{
    while (!g_Objects.empty())
        delete g_Objects.front();
}

void LightPass()
{
    g_LightIndex = 0;
    for (CGAMEOBJECT* light : g_Lights) {
        if (!light->IsVisible())
            continue;
        light->Draw();
        // Hidden lights use up no index: with the second of three hidden, the others draw as 0 and
        // 1.
        g_LightIndex += 1;
    }
}

void SpritePass()
{
    if (g_2DDrawList.empty())
        return;
    // One batch on the first sprite's drawer brackets every sprite's draw.
    GFXSPRITE* batch = static_cast<C2DSPRITE*>(g_2DDrawList.front())->spriteBatch.get();
    if (batch)
        batch->Begin();
    for (CGAMEOBJECT* sprite : g_2DDrawList) {
        sprite->PrepareDraw();
        sprite->Draw();
    }
    if (batch)
        batch->End();
}
