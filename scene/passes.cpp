#include "scene/passes.h"

// The object model arrives with the scene layer; until then the registries
// are empty and every pass has nothing to walk.

void TickPass(float) {}
void BeginTouchPass() {}
void EndTouchPass() {}
void DrawPass() {}
void LightPass() {}
void SpritePass() {}
void DestroyPass() {}
void DeleteAllObjects() {}
