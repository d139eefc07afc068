#pragma once
// The data built-ins of the file family: HTTP requests, then JSON, zip and CSV (registered in
// that order, after the INI rows).

// http_post_string, http_get, http_get_file, http_request and the cross-origin pair.
void Http_RegisterBuiltins();
// json_encode, json_decode, zip_unzip, load_csv.
void DataFiles_RegisterBuiltins();
