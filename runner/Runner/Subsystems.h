#pragma once
// Connects the subsystems that are linked into the runner: their chunk readers, prepare steps and
// the seams through which lower layers reach them. Run once per start pass, before the load.
void Runner_InstallSubsystems();
