#pragma once

#include <functional>
#include <string>

// Root passes every permission check, so what an unwritable file or folder
// does is seen in a child process that runs as an ordinary user: "nobody"
// when the tests run as root, the caller otherwise.

// The ordinary user's ids, to hand files and folders to.
unsigned OrdinaryUid();
unsigned OrdinaryGid();

// Runs `body` in a child process as that user and returns what it returned,
// or -1 when the child did not end normally.
int RunAsOrdinaryUser(const std::function<int()>& body);
