#pragma once
// The object model's `resource` object, made after every data chunk is read.

// Gathers every existing asset's name and index, family by family, and hands them to the model.
void ResourceObject_Build();
