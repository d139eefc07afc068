/*
 * Declares what the script built-ins call to reach the store: stats, leaderboards, cloud files,
 * overlay, user data and workshop items. Workshop requests answer at once with a request id, and
 * their outcome arrives later in an async event carrying the same id. A query is created, given
 * its options and then sent; an item update is started, filled through the Ugc_SetItem calls and
 * then submitted. Both chains hang on the 64-bit handle that the first call returns.
 */
#pragma once
// The operations behind the steam_* built-ins; called only once the store is initialised. An
// operation whose interface the library did not hand out answers its built-in's not-initialised
// value.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Stats, achievements and leaderboards.
double Steam_SetAchievement(const char* name);
double Steam_ClearAchievement(const char* name);
double Steam_GetAchievement(const char* name);
double Steam_SetStatInt(const char* name, int32_t value);
double Steam_SetStatFloat(const char* name, double value);
double Steam_SetStatAvgRate(const char* name, double count, double length);
double Steam_GetStatInt(const char* name);
double Steam_GetStatFloat(const char* name);
double Steam_GetStatAvgRate(const char* name);
double Steam_ResetAllStats(bool achievementsToo);
double Steam_StatsReady();
double Steam_CreateLeaderboard(const char* name, int sort, int display);
// bufferIndex -1: no detail data.
double Steam_UploadScore(const char* name, int32_t score, int32_t bufferIndex, bool force);
double Steam_DownloadScores(const char* name, int32_t start, int32_t end);
double Steam_DownloadScoresAroundUser(const char* name, int32_t start, int32_t end);
double Steam_DownloadFriendsScores(const char* name);

// Cloud files and workshop publishing.
double Steam_FileWrite(const char* name, const void* bytes, int32_t size);
// Copies a local file into the cloud under `name`. The answer is 0 when the local file is not
// found, cannot be read or is too large for a 32-bit size.
double Steam_FileWriteFile(const char* name, const char* localName);
// An empty string stands for a missing file, an empty file and a failed read alike; ask
// Steam_FileExists first to tell them apart.
std::string Steam_FileRead(const char* name);
double Steam_FileExists(const char* name);
double Steam_FilePersisted(const char* name);
double Steam_FileSize(const char* name);
double Steam_FileDelete(const char* name);
// A 1 means that the upload was asked for. How it ended goes to the console, not to the script.
double Steam_FileShare(const char* name);
double Steam_GetQuotaTotal();
double Steam_GetQuotaFree();
double Steam_IsCloudEnabledForAccount();
double Steam_IsCloudEnabledForApp();
// Both files must already be in the cloud, written with Steam_FileWrite or Steam_FileWriteFile.
// One publish can run at a time; a second call meanwhile answers 0.
double Steam_PublishWorkshopFile(const char* file, const char* preview, const char* title, const char* description);

// Overlay, screenshots, user and app queries.
double Steam_IsScreenshotRequested();
double Steam_SendScreenshot(const char* name, int32_t width, int32_t height);
double Steam_IsOverlayActivated();
double Steam_IsOverlayEnabled();
double Steam_ActivateOverlay(int32_t type);
double Steam_ActivateOverlayBrowser(const char* url);
double Steam_ActivateOverlayStore(int32_t appId);
double Steam_ActivateOverlayUser(const char* dialog, int64_t steamId);
std::string Steam_GetPersonaName();
double Steam_GetUserPersonaName(int64_t steamId);
int64_t Steam_GetUserSteamId();
double Steam_GetUserAccountId();
double Steam_IsUserLoggedOn();
double Steam_GetAppId();
std::string Steam_CurrentGameLanguage();
std::string Steam_AvailableLanguages();

// Workshop items.
int64_t Ugc_CreateQueryUser(int list, int matching, int sort, int page);
// `account` is the 32-bit account number, not the full 64-bit steam id.
int64_t Ugc_CreateQueryUserEx(int list, int matching, int sort, int page, uint32_t account, uint32_t creator,
                              uint32_t consumer);
int64_t Ugc_CreateQueryAll(int type, int matching, int page);
int64_t Ugc_CreateQueryAllEx(int type, int matching, int page, uint32_t creator, uint32_t consumer);
double Ugc_QueryAddRequiredTag(int64_t query, const char* tag);
double Ugc_QueryAddExcludedTag(int64_t query, const char* tag);
double Ugc_QuerySetReturnLongDescription(int64_t query, int flag);
double Ugc_QuerySetReturnTotalOnly(int64_t query, int flag);
double Ugc_QuerySetAllowCachedResponse(int64_t query, int maxAge);
double Ugc_QuerySetCloudFileNameFilter(int64_t query, const char* name);
double Ugc_QuerySetMatchAnyTag(int64_t query, int flag);
double Ugc_QuerySetSearchText(int64_t query, const char* text);
double Ugc_QuerySetRankedByTrendDays(int64_t query, int days);
// The handle is used up by this call: it is released once the result has been handled.
double Ugc_SendQuery(int64_t query);
double Ugc_RequestItemDetails(int64_t id, int maxAge);
double Ugc_CreateItem(uint32_t consumer, int fileType);
// Empty without the workshop interface (the built-in's result then stays undefined).
std::optional<int64_t> Ugc_StartItemUpdate(uint32_t consumer, int64_t id);
double Ugc_SetItemTitle(int64_t update, const char* title);
double Ugc_SetItemDescription(int64_t update, const char* description);
double Ugc_SetItemVisibility(int64_t update, int visibility);
double Ugc_SetItemTags(int64_t update, const std::vector<std::string>& tags);
double Ugc_SetItemContent(int64_t update, const char* folder);
double Ugc_SetItemPreview(int64_t update, const char* file);
double Ugc_SubmitItemUpdate(int64_t update, const char* note);
// With a negative `map` the call still answers 1 but stores nothing.
double Ugc_GetItemUpdateProgress(int64_t update, int32_t map);
double Ugc_SubscribeItem(int64_t id);
double Ugc_UnsubscribeItem(int64_t id);
double Ugc_NumSubscribedItems();
// Replaces the content of `list` and returns how many ids were put in.
double Ugc_GetSubscribedItems(int32_t list);
// Besides filling the map, a successful call opens the item's folder to the file functions.
double Ugc_GetItemInstallInfo(int64_t id, int32_t map);
double Ugc_GetItemUpdateInfo(int64_t id, int32_t map);
// `destination` is a name inside the save area; a refused name answers -1 and sends no request.
double Ugc_Download(int64_t handle, const char* destination);
