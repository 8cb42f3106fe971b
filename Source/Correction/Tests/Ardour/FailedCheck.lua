-- A check that fails on purpose while VOR 4 processes: a stereo track with the plug-in, rolling,
-- then fail(). ardour-check's "failure" mode expects the failure reported and Ardour shut down
-- around the plug-in (no JUCE assertion as the process ends).
dofile(os.getenv("CHECK_DIR") .. "/Wait.lua")

start_engine(SINE_DEVICE)
if not create_session(os.getenv("SESSION_DIR"), "failed", 48000) then fail("no session") end

local track = input_track("Sine")
insert_vor4(track)

roll()
wait_for_signal(track, -40)
fail("on purpose, while rolling")
print("NOT REACHED")
