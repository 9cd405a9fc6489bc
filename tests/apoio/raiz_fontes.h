#pragma once
// The checkout's root folder, for suites that read checked-in data. The test mains define it and
// alone carry this checkout's paths, so every other test source compiles the same in any folder.
const char* raizFontesTeste();
