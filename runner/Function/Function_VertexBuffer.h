#pragma once
// The vertex_* built-ins of script vertex buffers.
void VertexBuffer_RegisterBuiltins();
// Re-registers the writers, vertex_submit and vertex_freeze in their checked or unchecked form.
void VertexBuffer_SelectAccessors(bool checked);
