#pragma once
// Connects the subsystems that are linked into the runner: their chunk readers, prepare steps and
// the seams through which lower layers reach them. Run once per start pass, before the load.
void Runner_InstallSubsystems();
// The part that points the Code module's questions about the world (asset names, the running
// event, room requests, target walks, the instances of with-blocks) at the world modules; tests
// of the world run it alone.
void Runner_InstallWorldIntoCode();
