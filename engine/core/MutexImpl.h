// The POSIX mutex behind a Mutex, for the condition variable that waits on
// it.
#pragma once

#include "engine/core/Mutex.h"

#include <pthread.h>

namespace Vexel
{
namespace Threading
{

class Mutex::Impl
{
public:
    Impl() { pthread_mutex_init(&mutex, nullptr); }
    virtual ~Impl() { pthread_mutex_destroy(&mutex); }
    pthread_mutex_t mutex;
};

} // namespace Threading
} // namespace Vexel
