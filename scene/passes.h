// The passes the frame driver and the renderer run over the scene registries.
#pragma once

void TickPass(float stepSeconds);
void BeginTouchPass();
void EndTouchPass();
void DrawPass();
void DestroyPass();
// Application shutdown: deletes every scene object, front first.
void DeleteAllObjects();
