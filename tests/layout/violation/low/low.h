// The lower component of the fixture.
#pragma once
