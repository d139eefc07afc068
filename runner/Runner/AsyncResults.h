#pragma once
// The results of asynchronous work (loads, requests, dialogs) that arrived since the last step,
// each run as its asynchronous event.
// Not built yet: AsyncResultsStub.cpp answers as if nothing were ever waiting.

void Async_DispatchResults();
