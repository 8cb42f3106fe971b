-- One stereo track fed by the dummy back end's sine, with VOR 4 inserted when INSERT_VOR4 is
-- "1". Prints the peak of both channels over one second of audio, half a second after the sine
-- arrived: "LEVEL <left> <right>". Every wait is for a condition, with a deadline.
-- (One track per session: in this headless set-up Ardour 7 sometimes adds peaks to the second
-- of two tracks reading the same inputs, with or without any plug-in.)
dofile(os.getenv("CHECK_DIR") .. "/Wait.lua")

start_engine(SINE_DEVICE)
if not create_session(os.getenv("SESSION_DIR"), "check", 48000) then fail("no session") end

local track = input_track("Sine")

if os.getenv("INSERT_VOR4") == "1" then
  local plugin = insert_vor4(track)
  print("plug-in latency " .. plugin:signal_latency())
end

roll()
wait_for_signal(track, -40)
play_for(24000) -- the start
local left, right = peak_over(track, 48000)
print(string.format("LEVEL %.3f %.3f", left, right))
finish()
